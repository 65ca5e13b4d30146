// The bridge's transport, run in the shell's isolated script world of every frame. Only this
// world has the shell's message handler, and page script cannot reach this world's globals, so
// the origin read here is the calling document's own; the page's Content-Security-Policy does
// not apply to the handler.
(function () {
  'use strict';
  // Looked up at the first call, not while the document starts: no page pays for it before it
  // calls. Page script cannot reach this world's `window.webkit`.
  let handler = null;

  function reply(id, ok, payload) {
    const message = ok ? { id: id, ok: true, value: payload } : { id: id, ok: false, error: payload };
    document.dispatchEvent(new CustomEvent('__velmo_reply', { detail: JSON.stringify(message) }));
  }

  document.addEventListener('__velmo_call', function (event) {
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch (error) {
      return;
    }
    if (typeof call !== 'object' || call === null || typeof call.key !== 'string') return;
    const cmd = String(call.cmd);
    const args = String(call.args);
    // The shell refuses arguments over 1 MiB (kMaxArgumentBytes) with this text. A string longer
    // than that in UTF-16 units is longer in UTF-8 bytes too, so it is refused here, before the
    // engine carries it to the shell's process; shorter ones are measured there.
    if (args.length > 1048576) {
      reply(call.id, false, 'Command ' + cmd + ': arguments larger than 1 MiB are refused');
      return;
    }
    // The document's serialized origin, as the engine would send it in an Origin header: "null"
    // for a sandboxed frame, the creator's for about:blank and srcdoc frames.
    const origin = self.origin;
    // One string is the cheapest message to carry: the head as JSON (this world's own
    // JSON.stringify, which never writes a raw line feed), a line feed, the arguments' text.
    const message = JSON.stringify([call.key, cmd, origin]) + '\n' + args;
    // The reply's id is written by this world's JSON too, whatever the page put there.
    const id = JSON.stringify(call.id === undefined ? null : call.id);
    if (handler === null) handler = window.webkit.messageHandlers.velmo;
    handler.postMessage(message).then(
      function (answer) {
        // Not a string: the shell dropped the call, which never settles.
        if (typeof answer !== 'string') return;
        // The answer is the shell's JSON text: it goes into the reply as it is.
        document.dispatchEvent(new CustomEvent('__velmo_reply', {
          detail: '{"id":' + id + ',"ok":true,"value":' + answer + '}' }));
      },
      function (error) {
        reply(call.id, false, error && typeof error.message === 'string' ? error.message : String(error));
      });
  });
})();
