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

  const isArray = Array.isArray;

  function settle(reply) {
    if (typeof reply !== 'object' || reply === null) return;
    const call = mapGet.call(pending, reply.id);
    if (!call) return;
    mapDelete.call(pending, reply.id);
    if (reply.ok) call.resolve(reply.value);
    else call.reject(reply.error);
  }

  // A reply event carries one reply, or an array of the replies that arrived together.
  listen.call(doc, '__velmo_reply', function (event) {
    let reply;
    try {
      reply = parse(event.detail);
    } catch (error) {
      return;
    }
    if (!isArray(reply)) return settle(reply);
    for (let i = 0; i < reply.length; i++) settle(reply[i]);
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

  // --- Native-to-page delivery: callbacks called through this frame's channel ---
  // The shell queues each event for a listener on the channel of the frame that listens; the
  // frame keeps one fetch of that channel open while it has callbacks, and the shell answers
  // it when something arrives. Frames without callbacks never fetch.
  const callbacks = new Map();
  const randomValues = Crypto.prototype.getRandomValues;
  // The window's crypto object is made on first use, which costs every page milliseconds of
  // its start-up; the genuine getter is kept now and called when a channel is first named.
  const cryptoGetter = (Object.getOwnPropertyDescriptor(window, 'crypto') ||
                        Object.getOwnPropertyDescriptor(Window.prototype, 'crypto')).get;
  const listenerCallbacks = new Map();  // listener id -> callback id
  let callbackCount = 0;
  let nextCallback = 1;
  let frameChannelName = null;
  let fetching = false;

  function channel() {
    if (frameChannelName === null) {
      const bytes = randomValues.call(cryptoGetter.call(window), new Uint8Array(16));
      let name = '';
      for (let i = 0; i < bytes.length; i++) name += (bytes[i] + 256).toString(16).slice(1);
      frameChannelName = name;
    }
    return frameChannelName;
  }

  function transformCallback(fn, once) {
    if (typeof fn !== 'function') throw new TypeError('a callback must be a function');
    const id = nextCallback++;
    mapSet.call(callbacks, id, { fn: fn, once: !!once });
    callbackCount++;
    return id;
  }

  function unregisterCallback(id) {
    if (mapDelete.call(callbacks, id)) callbackCount--;
  }

  function deliver(message) {
    const callback = mapGet.call(callbacks, message.callback);
    if (!callback) return;
    if (callback.once) unregisterCallback(message.callback);
    try {
      callback.fn(message.payload);
    } catch (error) {
      setTimeout(function () { throw error; });  // reported, and the other messages still go
    }
  }

  function fetchLoop() {
    if (fetching || callbackCount === 0) return;
    fetching = true;
    invoke('plugin:__channel__|fetch', { channel: channel() }).then(function (messages) {
      fetching = false;
      for (let i = 0; i < messages.length; i++) deliver(messages[i]);
      fetchLoop();
    }, function () {
      fetching = false;  // the channel went with the page; the next listen opens it again
    });
  }

  function listenTo(event, handler, options) {
    const id = transformCallback(handler);
    const target = options && options.target !== undefined ? options.target : null;
    return invokeAndListen('plugin:event|listen',
                           { event: event, target: target, handler: id, channel: channel() })
      .then(function (listener) {
        mapSet.call(listenerCallbacks, listener, id);
        return listener;
      }, function (error) {
        unregisterCallback(id);
        throw error;
      });
  }

  function unlisten(event, listener) {
    return invoke('plugin:event|unlisten', { event: event, eventId: listener })
      .then(function (value) {
        unregisterCallback(mapGet.call(listenerCallbacks, listener));
        mapDelete.call(listenerCallbacks, listener);
        return value;
      });
  }

  // Any call that registers a listener starts the frame's fetch once it is answered; a
  // notification reports its activation to the callback its call names.
  const registersListener = {
    'plugin:event|listen': true,
    'plugin:app|register_listener': true,
    'plugin:notification|notify': true,
  };
  function invokeAndListen(cmd, args) {
    const call = invoke(cmd, args);
    if (registersListener[String(cmd)] === true) call.then(fetchLoop, function () {});
    return call;
  }

  const bridge = Object.freeze({
    invoke: invokeAndListen,
    invokeKey: invokeKey,
    pattern: Object.freeze(__VELMO_PATTERN__),
    listen: listenTo,
    unlisten: unlisten,
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    channel: channel,
  });
  Object.defineProperty(window, '__velmo', {
    value: bridge,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
