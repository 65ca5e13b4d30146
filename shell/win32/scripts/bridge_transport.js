// The bridge's transport on Windows, run at document creation in every frame. A call leaves as
// a web message of this frame, whose sending document the engine reports to native code
// itself; the answer comes back as a web message to the same frame.
(function () {
  'use strict';
  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const post = webview.postMessage.bind(webview);
  const dispatch = EventTarget.prototype.dispatchEvent;
  const stringify = JSON.stringify;
  const ReplyEvent = CustomEvent;

  document.addEventListener('__velmo_call', function (event) {
    if (typeof event.detail === 'string') post(event.detail);
  });
  webview.addEventListener('message', function (event) {
    dispatch.call(document, new ReplyEvent('__velmo_reply', { detail: stringify(event.data) }));
  });
})();
