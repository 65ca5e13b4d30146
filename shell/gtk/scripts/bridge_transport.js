// The bridge's transport, run in the shell's isolated script world of every frame. Only this
// world has the send function of the bridge's module, which page script cannot reach; the
// module, not this script, names the calling frame's origin. The page's
// Content-Security-Policy does not apply to it.
(function () {
  'use strict';
  // The module's send function (call_protocol.h), looked up at the first call. Not writable,
  // not configurable: it is the module's whatever ran in this world before.
  const sendName = '__velmoSend';
  let send = null;
  const later = queueMicrotask;
  // The calls made since the last flush: key, command and arguments of each in turn, and
  // their reply ids. They go to the module together once the task's script has run (at its
  // microtask checkpoint, so a call alone waits for no timer).
  let queued = [];
  let queuedIds = [];
  // The kinds of the module's answers.
  const kValue = 0;
  const kError = 1;

  // The call's bounds (kMaxKeyLength, kMaxCommandLength, kMaxArgumentBytes) and
  // withinUtf8Bytes, shared with the other Linux transport.
  // velmo:part transport_bounds.js

  function reply(id, ok, payload) {
    const message = ok ? { id: id, ok: true, value: payload } : { id: id, ok: false, error: payload };
    document.dispatchEvent(new CustomEvent('__velmo_reply', { detail: JSON.stringify(message) }));
  }

  // One reply event for the answers the module hands over together: its detail is the reply
  // itself for one answer, an array of replies for several.
  function flush() {
    const calls = queued;
    const ids = queuedIds;
    queued = [];
    queuedIds = [];
    send(calls, function (slots, answers) {
      const replies = [];
      for (let i = 0; i < slots.length; i++) {
        const id = ids[slots[i]];
        const answer = answers[i];
        const text = answer.slice(1);
        if (answer.charCodeAt(0) === 48 + kValue) {
          // The answer is the shell's JSON text: it goes into the reply as it is.
          replies.push('{"id":' + id + ',"ok":true,"value":' + text + '}');
        } else {
          replies.push('{"id":' + id + ',"ok":false,"error":' + JSON.stringify(text) + '}');
        }
      }
      if (replies.length === 0) return;
      const detail = replies.length === 1 ? replies[0] : '[' + replies.join(',') + ']';
      document.dispatchEvent(new CustomEvent('__velmo_reply', { detail: detail }));
    });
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
    // The head (key and command) is short; a longer one is refused before anything is copied,
    // with a text that does not repeat the command.
    if (call.key.length > kMaxKeyLength || cmd.length > kMaxCommandLength) {
      reply(call.id, false, 'command call with an oversized head refused');
      return;
    }
    const args = String(call.args);
    // The shell refuses arguments over 1 MiB (kMaxArgumentBytes) of UTF-8 with this text, and
    // so does this script, before the engine carries them to the shell's process.
    if (!withinUtf8Bytes(args, kMaxArgumentBytes)) {
      reply(call.id, false, 'Command ' + cmd + ': arguments larger than 1 MiB are refused');
      return;
    }
    // The reply's id is written by this world's JSON, whatever the page put there.
    const id = JSON.stringify(call.id === undefined ? null : call.id);
    if (send === null) send = self[sendName];
    if (typeof send !== 'function') {
      reply(call.id, false, 'the bridge is not available in this frame');
      return;
    }
    // The bridge's module names the calling frame's origin itself, from the engine; nothing
    // this script or any other could say about it is sent.
    if (queuedIds.length === 0) later(flush);
    queued.push(call.key, cmd, args);
    queuedIds.push(id);
  });
})();
