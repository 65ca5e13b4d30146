// The page-side bridge object, installed in the page's own script world before its scripts.
// Calls travel as DOM events to the shell's transport script in an isolated world, which
// sends them to native code; page scripts cannot replace the object or its members.
(function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__velmo')) return;
  const invokeKey = __VELMO_INVOKE_KEY__;
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const CallEvent = CustomEvent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseCtor = Promise;
  const pending = new Map();
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapDelete = Map.prototype.delete;
  let nextId = 1;

  listen.call(doc, '__velmo_reply', function (event) {
    let reply;
    try {
      reply = parse(event.detail);
    } catch (error) {
      return;
    }
    const call = mapGet.call(pending, reply.id);
    if (!call) return;
    mapDelete.call(pending, reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(reply.error);
  });

  function invoke(cmd, args) {
    return new PromiseCtor(function (resolve, reject) {
      let argsText;
      try {
        argsText = stringify(args === undefined ? {} : args);
      } catch (error) {
        reject(String(error));
        return;
      }
      const id = nextId++;
      mapSet.call(pending, id, { resolve: resolve, reject: reject });
      const detail = stringify({ id: id, cmd: String(cmd), args: argsText, key: invokeKey });
      dispatch.call(doc, new CallEvent('__velmo_call', { detail: detail }));
    });
  }

  const bridge = Object.freeze({
    invoke: invoke,
    invokeKey: invokeKey,
    pattern: Object.freeze(__VELMO_PATTERN__),
  });
  Object.defineProperty(window, '__velmo', {
    value: bridge,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
