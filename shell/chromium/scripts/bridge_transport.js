// The bridge's transport on the Chromium backend, run at document start in the shell's isolated
// world of every frame. Only this world has the binding the shell added, which page script
// cannot reach; the browser, not this script, tells the shell which execution context (and so
// which frame and origin) called it. The shell answers by calling __velmoAnswer in this same
// context. The page's Content-Security-Policy does not apply to this world.
(function () {
  'use strict';
  // The shell's binding (page_transport.h), looked up at the first call.
  const sendName = '__velmoCall';
  let send = null;
  // The kinds of the shell's answers.
  const kValue = 0;
  const kError = 1;
  const kDropped = 2;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const ReplyEvent = CustomEvent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const waiting = new Map();  // this world's call number -> the page's call id as JSON text
  let nextCall = 1;

  // The call's bounds (kMaxKeyLength, kMaxCommandLength, kMaxArgumentBytes) and
  // withinUtf8Bytes, shared with the other Linux transport.
  // velmo:part transport_bounds.js

  function replyText(text) {
    dispatch.call(document, new ReplyEvent('__velmo_reply', { detail: text }));
  }

  function refuse(id, error) {
    replyText('{"id":' + id + ',"ok":false,"error":' + stringify(String(error)) + '}');
  }

  // Called by the shell in this context only. The value is the shell's JSON text: it goes into
  // the reply as it is.
  function answer(call, kind, text) {
    const id = waiting.get(call);
    if (id === undefined) return;
    waiting.delete(call);
    if (kind === kValue) {
      replyText('{"id":' + id + ',"ok":true,"value":' + text + '}');
    } else if (kind === kError) {
      refuse(id, text);
    }
    // kDropped: the shell let the call go, and it never settles.
  }
  Object.defineProperty(self, '__velmoAnswer',
                        { value: answer, writable: false, configurable: false, enumerable: false });

  document.addEventListener('__velmo_call', function (event) {
    let call;
    try {
      call = parse(event.detail);
    } catch (error) {
      return;
    }
    if (typeof call !== 'object' || call === null || typeof call.key !== 'string') return;
    // The reply's id is written by this world's JSON, whatever the page put there.
    const id = stringify(call.id === undefined ? null : call.id);
    const cmd = String(call.cmd);
    // The head (key and command) is short and one line each; anything else is refused before
    // anything is copied, with a text that does not repeat the command.
    if (call.key.length > kMaxKeyLength || cmd.length > kMaxCommandLength ||
        call.key.indexOf('\n') !== -1 || cmd.indexOf('\n') !== -1) {
      refuse(id, 'command call with an oversized head refused');
      return;
    }
    const args = String(call.args);
    // The shell refuses arguments over 1 MiB (kMaxArgumentBytes) of UTF-8 with this text, and
    // so does this script, before the browser carries them to the shell.
    if (!withinUtf8Bytes(args, kMaxArgumentBytes)) {
      refuse(id, 'Command ' + cmd + ': arguments larger than 1 MiB are refused');
      return;
    }
    if (send === null) send = self[sendName];
    if (typeof send !== 'function') {
      refuse(id, 'the bridge is not available in this frame');
      return;
    }
    const number = nextCall++;
    waiting.set(number, id);
    // One line each for the call's number, the key and the command, then the arguments.
    send(number + '\n' + call.key + '\n' + cmd + '\n' + args);
  });
})();
