// Run inside a frame of bridge.html: one call, and what it gave, posted to the parent page.
(async function () {
  const facts = { bridge: typeof window.__velmo, origin: self.origin, address: location.origin };
  const call = window.__velmo
    ? window.__velmo.invoke('plugin:notification|is_permission_granted')
    : Promise.reject('no bridge object');
  const timeout = new Promise(function (done) { setTimeout(function () { done('pending'); }, 5000); });
  try {
    const value = await Promise.race([call, timeout]);
    Object.assign(facts, value === 'pending' ? { state: 'pending' } : { state: 'resolved', value: value });
  } catch (error) {
    Object.assign(facts, { state: 'rejected', error: String(error && error.message || error) });
  }
  parent.postMessage(facts, '*');
})();
