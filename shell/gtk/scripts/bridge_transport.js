// The bridge's transport, run in the shell's isolated script world of every frame. A fetch
// made here carries the frame's own Origin, set by the engine, and is not subject to the
// page's Content-Security-Policy.
(function () {
  'use strict';
  const endpoint = 'velmo-ipc://localhost/';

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
    const args = String(call.args);
    // The shell refuses arguments over 1 MiB (kMaxArgumentBytes) with this text. A string longer
    // than that in UTF-16 units is longer in UTF-8 bytes too, so it is refused here, before the
    // engine carries it to the shell's process; shorter ones are measured there.
    if (args.length > 1048576) {
      reply(call.id, false, 'Command ' + String(call.cmd) + ': arguments larger than 1 MiB are refused');
      return;
    }
    // The key and the command travel in the path, so the shell decides on a call before it
    // reads the arguments.
    fetch(endpoint + encodeURIComponent(call.key) + '/' + encodeURIComponent(String(call.cmd)), {
      method: 'POST',
      headers: { 'Content-Type': 'text/plain' },
      body: args,
    }).then(function (response) {
      // 204: the shell dropped the call; it never settles.
      if (response.status === 204) return;
      return response.text().then(function (text) {
        if (!response.ok) {
          reply(call.id, false, text);
          return;
        }
        let value;
        try {
          value = JSON.parse(text);
        } catch (error) {
          reply(call.id, false, 'invalid answer from the shell');
          return;
        }
        reply(call.id, true, value);
      });
    }).catch(function (error) {
      reply(call.id, false, String(error));
    });
  });
})();
