// Runs notify/page_script.js against a fake bridge in a fresh JavaScript realm.
// Usage: node page_script_test.js <path to page_script.js>
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const vm = require('node:vm');

const template = fs.readFileSync(process.argv[2], 'utf8');

// Loads the script as the shell does, with a bridge that answers from `answers`
// (a value, or an Error to reject with).
// With `channels`, the bridge also has the callback members of the shell's page bridge, and
// `deliver(handler)` plays the shell calling a callback through the frame's channel.
function load({ windows = true, answers = {}, bridge = true, channels = false } = {}) {
  const calls = [];
  const window = {};
  const callbacks = new Map();
  let nextCallback = 1;
  if (bridge) {
    window.__velmo = {
      invoke(command, args) {
        calls.push({ command, args, sent: JSON.stringify(args) });
        const answer = answers[command];
        return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer ?? null);
      },
    };
    if (channels) {
      window.__velmo.transformCallback = (fn, once) => {
        callbacks.set(nextCallback, { fn, once });
        return nextCallback++;
      };
      window.__velmo.channel = () => 'frame-channel';
    }
  }
  const deliver = (handler) => {
    const callback = callbacks.get(handler);
    if (!callback) return false;
    if (callback.once) callbacks.delete(handler);
    callback.fn({ event: 'click' });
    return true;
  };
  const script = template.replace('__TEMPLATE_windows__', String(windows));
  // The page's realm has the DOM's event classes; Node's stand in for them.
  vm.runInNewContext('(function () { ' + script + ' })();', { window, EventTarget, Event });
  return { window, calls, deliver, Notification: window.Notification };
}

const tests = {
  'permission reads denied after start, without a native call'() {
    const { Notification, calls } = load();
    assert.equal(Notification.permission, 'denied');
    assert.deepEqual(calls, []);
    assert.ok(Object.keys(Notification).includes('permission'));
  },

  'assigning permission throws Readonly property'() {
    const { Notification } = load();
    assert.throws(() => { Notification.permission = 'granted'; },
                  (e) => e.name === 'Error' && e.message === 'Readonly property');
    assert.equal(Notification.permission, 'denied');
    assert.throws(() => Object.defineProperty(Notification, 'permission', { value: 'granted' }));
  },

  'constructor writes the title, freezes the options and sends them'() {
    const { Notification, calls } = load();
    const options = { body: 'B', title: 'old' };
    const n = new Notification('Hi', options);
    assert.equal(options.title, 'Hi');
    assert.ok(Object.isFrozen(options));
    assert.deepEqual(calls.map((c) => c.command), ['plugin:notification|notify']);
    assert.equal(calls[0].args.options, options);
    assert.deepEqual(Object.getOwnPropertyNames(n), []);
    assert.equal(n.close, undefined);
    assert.ok(n instanceof Notification);
  },

  'second construction with the same options throws a TypeError'() {
    const { Notification, calls } = load();
    const options = {};
    new Notification('first', options);
    assert.throws(() => new Notification('second', options), (e) => e.name === 'TypeError');
    assert.equal(options.title, 'first');
    assert.equal(calls.length, 1);
  },

  'callable without new'() {
    const { Notification, calls } = load();
    const n = Notification('plain');
    assert.ok(n instanceof Notification);
    assert.deepEqual(Object.getOwnPropertyNames(n), []);
    assert.equal(calls[0].sent, '{"options":{"title":"plain"}}');
  },

  'false-like options become a new object; no title sends no title key'() {
    const { Notification, calls } = load();
    for (const options of [undefined, null, 0, '', false]) new Notification(undefined, options);
    assert.deepEqual(calls.map((c) => c.sent), Array(5).fill('{"options":{}}'));
  },

  'notify failures do not reach the constructor'() {
    const { Notification } = load({ answers: { 'plugin:notification|notify': new Error('bad') } });
    process.once('unhandledRejection', () => {});
    assert.doesNotThrow(() => new Notification('x'));
  },

  async 'requestPermission resolves the raw answer and stores the mapped one'() {
    for (const [answer, stored] of [['granted', 'granted'], ['denied', 'denied'],
                                     ['prompt', 'default'], ['prompt-with-rationale', 'default']]) {
      const { Notification, calls } = load({
        answers: { 'plugin:notification|request_permission': answer },
      });
      let called = false;
      assert.equal(await Notification.requestPermission(() => { called = true; }), answer);
      assert.equal(Notification.permission, stored);
      assert.equal(called, false);
      assert.equal(calls[0].sent, '{}');
    }
  },

  async 'a refused requestPermission rejects and keeps the permission'() {
    const refusal = new Error('not allowed');
    const { Notification } = load({
      answers: { 'plugin:notification|request_permission': refusal },
    });
    await assert.rejects(Notification.requestPermission(), (e) => e === refusal);
    assert.equal(Notification.permission, 'denied');
  },

  'later changes to the bridge do not intercept calls'() {
    const { window, Notification, calls } = load();
    window.__velmo.invoke = () => { throw new Error('intercepted'); };
    window.__velmo = undefined;
    new Notification('still bridged');
    assert.equal(calls.length, 1);
  },

  async 'without the Windows value the start-up check asks the native side'() {
    for (const [answer, stored] of [[true, 'granted'], [false, 'denied'], [null, 'default']]) {
      const { Notification, calls } = load({
        windows: false,
        answers: { 'plugin:notification|is_permission_granted': answer },
      });
      assert.equal(calls[0].command, 'plugin:notification|is_permission_granted');
      await new Promise((resolve) => setImmediate(resolve));
      assert.equal(Notification.permission, stored);
    }
  },

  'an activation reaches onclick and the click listeners, once, in order'() {
    const { Notification, calls, deliver } = load({ channels: true });
    const n = new Notification('chat', { body: 'New message' });
    assert.deepEqual(Object.getOwnPropertyNames(n), []);
    assert.equal(n.close, undefined);
    assert.equal(n.onclick, null);
    const args = calls[0].args;
    assert.equal(args.channel, 'frame-channel');
    assert.equal(typeof args.handler, 'number');
    const seen = [];
    n.addEventListener('click', (event) => seen.push(['listener', event.type, event.target === n]));
    n.onclick = function (event) { seen.push(['onclick', event.type, this === n]); };
    n.addEventListener('click', () => seen.push(['second']));
    assert.ok(deliver(args.handler));
    assert.deepEqual(seen, [['listener', 'click', true], ['onclick', 'click', true], ['second']]);
    assert.equal(deliver(args.handler), false);  // one activation per notification
  },

  'onclick can be replaced and removed, keeping its place'() {
    const { Notification, calls, deliver } = load({ channels: true });
    const cases = [
      [[() => 'a', () => 'b'], ['b']],
      [[() => 'a', null], []],
      [['not a function'], []],
    ];
    for (const [values, expected] of cases) {
      const n = new Notification('x');
      const seen = [];
      for (const value of values) {
        n.onclick = typeof value === 'function' ? () => seen.push(value()) : value;
      }
      deliver(calls[calls.length - 1].args.handler);
      assert.deepEqual(seen, expected, String(values));
    }
  },

  'each notification has its own callback; another one is not clicked'() {
    const { Notification, calls, deliver } = load({ channels: true });
    const clicked = [];
    const first = new Notification('first');
    const second = new Notification('second');
    first.onclick = () => clicked.push('first');
    second.onclick = () => clicked.push('second');
    assert.notEqual(calls[0].args.handler, calls[1].args.handler);
    deliver(calls[1].args.handler);
    assert.deepEqual(clicked, ['second']);
  },

  'page code replacing EventTarget or dispatchEvent later does not stop the click'() {
    const { window, Notification, calls, deliver } = load({ channels: true });
    const n = new Notification('x');
    let clicked = 0;
    n.onclick = () => { clicked++; };
    const saved = EventTarget.prototype.dispatchEvent;
    EventTarget.prototype.dispatchEvent = () => { throw new Error('intercepted'); };
    try {
      deliver(calls[0].args.handler);
    } finally {
      EventTarget.prototype.dispatchEvent = saved;
    }
    assert.equal(clicked, 1);
    assert.equal(window.Notification, Notification);
  },

  'a frame without the bridge keeps its own interface'() {
    const { window } = load({ bridge: false });
    assert.equal(window.Notification, undefined);
  },
};

(async () => {
  let failed = 0;
  for (const [name, test] of Object.entries(tests)) {
    try {
      await test();
      console.log('ok   ' + name);
    } catch (error) {
      failed += 1;
      console.log('FAIL ' + name + '\n' + error.stack);
    }
  }
  process.exit(failed ? 1 : 0);
})();
