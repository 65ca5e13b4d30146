'use strict';
// Replaces the page's Notification interface with calls to the desktop notification bridge.
// Runs in every document before the document's own scripts, as the body of a function
// (the shell wraps it), so the early return below is allowed.
const bridge = window.__velmo;
if (!bridge || typeof bridge.invoke !== 'function') return;
// Bound now, so that page code replacing the bridge's members later cannot intercept calls.
const invoke = bridge.invoke.bind(bridge);
const hasChannels =
  typeof bridge.transformCallback === 'function' && typeof bridge.channel === 'function';
const transformCallback = hasChannels ? bridge.transformCallback.bind(bridge) : null;
const channelName = hasChannels ? bridge.channel.bind(bridge) : null;
const isWindows = __TEMPLATE_windows__;
// Kept now: page code may replace the globals and prototypes later.
const BaseTarget = EventTarget;
const dispatch = EventTarget.prototype.dispatchEvent;
const addListener = EventTarget.prototype.addEventListener;
const ClickEvent = Event;
const construct = Reflect.construct;
const weakGet = WeakMap.prototype.get;
const weakSet = WeakMap.prototype.set;
const weakHas = WeakMap.prototype.has;
const clickHandlers = new WeakMap();  // notification -> its onclick value

let permission = 'default';
let permissionWritable = false;

// Called once, when the user activates the notification on the desktop: a "click" event, as
// a browser fires it; `onclick` is a listener among the others, in the order it was first set.
function fireClick(notification) {
  dispatch.call(notification, new ClickEvent('click'));
}

function Notification(title, options) {
  options = options || {};
  // Strict mode: a frozen or primitive options value throws a TypeError here.
  options.title = title;
  Object.freeze(options);
  // A real event target (no own properties), whose prototype is this interface's.
  const notification = construct(BaseTarget, [], new.target || Notification);
  const args = { options: options };
  if (hasChannels) {
    // The shell calls this frame's callback through this frame's channel (a random name of
    // the frame's own), so the activation reaches only the document that made it.
    args.handler = transformCallback(function () { fireClick(notification); }, true);
    args.channel = channelName();
  }
  // Not awaited: the page learns nothing of the outcome.
  invoke('plugin:notification|notify', args);
  return notification;
}
Object.setPrototypeOf(Notification.prototype, EventTarget.prototype);
Object.setPrototypeOf(Notification, EventTarget);

Object.defineProperty(Notification.prototype, 'onclick', {
  enumerable: true,
  configurable: true,
  get: function () {
    const handler = weakGet.call(clickHandlers, this);
    return handler === undefined ? null : handler;
  },
  set: function (value) {
    const first = !weakHas.call(clickHandlers, this);
    weakSet.call(clickHandlers, this, typeof value === 'function' ? value : null);
    if (!first) return;
    addListener.call(this, 'click', function (event) {
      const handler = weakGet.call(clickHandlers, this);
      if (typeof handler === 'function' && handler.call(this, event) === false) {
        event.preventDefault();
      }
    });
  },
});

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
