'use strict';
// Replaces the page's Notification interface with calls to the desktop notification bridge.
// Runs in every document before the document's own scripts, as the body of a function
// (the shell wraps it), so the early return below is allowed.
const bridge = window.__velmo;
if (!bridge || typeof bridge.invoke !== 'function') return;
// Bound now, so that page code replacing the bridge's members later cannot intercept calls.
const invoke = bridge.invoke.bind(bridge);
const isWindows = __TEMPLATE_windows__;

let permission = 'default';
let permissionWritable = false;

function Notification(title, options) {
  options = options || {};
  // Strict mode: a frozen or primitive options value throws a TypeError here.
  options.title = title;
  Object.freeze(options);
  // Not awaited: the page learns nothing of the outcome.
  invoke('plugin:notification|notify', { options: options });
  if (!new.target) return Object.create(Notification.prototype);
}

function setPermission(value) {
  permissionWritable = true;
  try {
    Notification.permission = value;
  } finally {
    permissionWritable = false;
  }
}

Object.defineProperty(Notification, 'permission', {
  enumerable: true,
  get: function () {
    return permission;
  },
  set: function (value) {
    if (!permissionWritable) throw new Error('Readonly property');
    permission = value;
  },
});

Notification.requestPermission = function () {
  return invoke('plugin:notification|request_permission', {}).then(function (answer) {
    setPermission(answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer);
    return answer;
  });
};

window.Notification = Notification;

function settle(granted) {
  setPermission(granted === null ? 'default' : granted ? 'granted' : 'denied');
}
if (permission !== 'default' || isWindows) {
  settle(permission === 'granted');
} else {
  invoke('plugin:notification|is_permission_granted', {}).then(settle);
}
