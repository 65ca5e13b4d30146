// Shared by the scenario pages: sends findings to the fake service and settles promises with a limit.
'use strict';
window.e2e = (function () {
  function report(type, data) {
    const body = JSON.stringify(Object.assign({ type: type, page: location.href }, data || {}));
    // text/plain keeps the request simple (no preflight) for cross-origin frames too.
    return fetch('/report', { method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: body })
      .catch(function () {});
  }

  function errorText(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.name + ': ' + error.message;
    return String(error);
  }

  // Resolves with {state: 'resolved', value} | {state: 'rejected', error} | {state: 'pending'}.
  function settle(promise, ms) {
    return new Promise(function (done) {
      const timer = setTimeout(function () { done({ state: 'pending' }); }, ms || 5000);
      Promise.resolve(promise).then(function (value) {
        clearTimeout(timer);
        done({ state: 'resolved', value: value === undefined ? null : value });
      }, function (error) {
        clearTimeout(timer);
        done({ state: 'rejected', error: errorText(error) });
      });
    });
  }

  function invoke(cmd, args, ms) {
    if (!window.__velmo) return Promise.resolve({ state: 'rejected', error: 'no bridge object' });
    return settle(window.__velmo.invoke(cmd, args), ms);
  }

  window.addEventListener('error', function (event) {
    report('page-error', { message: String(event.message) });
  });
  window.addEventListener('unhandledrejection', function (event) {
    report('page-error', { message: errorText(event.reason) });
  });

  // The replies a `__velmo_reply` event carries: one, or an array of those that came together.
  function replies(event) {
    let detail;
    try { detail = JSON.parse(event.detail); } catch (error) { return []; }
    return Array.isArray(detail) ? detail : [detail];
  }

  return { report: report, settle: settle, invoke: invoke, errorText: errorText,
           replies: replies };
})();

// Resolves with window.innerHeight once it has not changed for 500 ms (at most 5 s): the
// window's bars are laid out a moment after the page commits.
window.e2e.settledHeight = function () {
  return new Promise(function (done) {
    let last = window.innerHeight;
    let stableSince = Date.now();
    const started = Date.now();
    const timer = setInterval(function () {
      const now = Date.now();
      if (window.innerHeight !== last) {
        last = window.innerHeight;
        stableSince = now;
      } else if (now - stableSince >= 500 || now - started >= 5000) {
        clearInterval(timer);
        done(last);
      }
    }, 50);
  });
};
