// Run in the bridge's world of every page the window finishes loading (a test build's hook):
// when the page is the shell's own page for a failed load, it reports what the page shows to
// the fake service's second port, which stays up while the service's own port is down.
(function () {
  'use strict';
  const page = document.getElementById('velmo-load-failure');
  // The engine may report a failed load finished and then the shell's page finished: one
  // report for each page shown, however often this runs in it.
  if (!page || page.dataset.velmoProbed) return;
  page.dataset.velmoProbed = 'yes';
  const retry = document.getElementById('velmo-retry');
  const box = retry ? retry.getBoundingClientRect() : null;
  const controls = Array.from(document.querySelectorAll('a, button, input, form, select'));
  const body = JSON.stringify({
    type: 'failure-page',
    address: location.href,
    origin: location.origin,
    title: document.title,
    text: page.innerText,
    heading: (page.querySelector('h1') || {}).textContent || '',
    controls: controls.map(function (c) {
      return { tag: c.tagName.toLowerCase(), text: c.textContent, href: c.getAttribute('href') };
    }),
    retry: box ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null,
    scripts: document.scripts.length,
  });
  fetch('https://localhost:8446/report', {
    method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: body,
  }).catch(function () {});
})();
