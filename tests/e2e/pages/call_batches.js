// Shared by call_batches.html and its frame: a burst of calls made in one task, which the
// bridge's transport sends to the shell together, of sizes on both sides of the shell's
// at-once limit (16 KiB) and of the transport's batch limit (64 KiB), with an oversized and a
// too deeply nested call among them. Each call's outcome is reported under its own name.
'use strict';
window.callBatches = (function () {
  const granted = 'plugin:notification|is_permission_granted';

  // The arguments text as it is, along the bridge's own path (see bounded.html).
  function rawInvoke(cmd, argsText, ms) {
    const id = 3000000000 + Math.floor(Math.random() * 1000000);
    const answer = new Promise(function (resolve, reject) {
      document.addEventListener('__velmo_reply', function (event) {
        for (const reply of e2e.replies(event)) {
          if (reply.id !== id) continue;
          if (reply.ok) resolve(reply.value); else reject(reply.error);
        }
      });
    });
    document.dispatchEvent(new CustomEvent('__velmo_call', { detail: JSON.stringify({
      id: id, cmd: cmd, args: argsText, key: window.__velmo.invokeKey }) }));
    return e2e.settle(answer, ms);
  }

  function padded(bytes) {
    return e2e.invoke(granted, { pad: 'x'.repeat(bytes) }, 60000);
  }

  // Starts every call before the first await, so that all of them are made in one task.
  async function burst() {
    const calls = {
      tiny: padded(0),
      kib1: padded(1024),
      kib20: padded(20 * 1024),
      appName: e2e.invoke('plugin:app|name', {}, 60000),
      kib40: padded(40 * 1024),
      oversized: padded(1536 * 1024),
      kib100: padded(100 * 1024),
      deep: rawInvoke(granted, '{"pad":' + '['.repeat(10000) + ']'.repeat(10000) + '}', 60000),
      kib900: padded(900 * 1024),
      last: padded(10),
    };
    const outcomes = {};
    for (const name in calls) outcomes[name] = await calls[name];
    return outcomes;
  }

  return { burst: burst };
})();
