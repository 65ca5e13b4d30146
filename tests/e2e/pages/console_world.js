// Run by the test build's hook in the bridge's isolated world of the page, as code pasted into
// the developer tools' console in that world: it says everything it can about its origin being
// the shell's local one, then calls commands only the local origin may call.
(function () {
  'use strict';
  const forged = 'velmo://localhost';
  const facts = { attempts: {} };
  function attempt(name, change) {
    try {
      change();
      facts.attempts[name] = 'done';
    } catch (error) {
      facts.attempts[name] = 'threw';
    }
  }
  attempt('self.origin', function () { self.origin = forged; });
  attempt('window origin property', function () {
    Object.defineProperty(window, 'origin', { get: function () { return forged; } });
  });
  attempt('document origin getter', function () {
    Object.defineProperty(Document.prototype, 'origin', { get: function () { return forged; } });
  });
  attempt('location origin', function () {
    Object.defineProperty(Location.prototype, 'origin', { get: function () { return forged; } });
  });
  const genuine = self.__velmoSend;
  attempt('replace the send function', function () { self.__velmoSend = function () {}; });
  facts.sendReplaced = self.__velmoSend !== genuine;
  facts.messageHandler = !!(self.webkit && self.webkit.messageHandlers &&
                            self.webkit.messageHandlers.velmo);
  facts.origin = self.origin;

  const key = document.documentElement.getAttribute('data-key');
  function call(cmd) {
    return new Promise(function (resolve) {
      // The send function takes a batch: key, command and arguments of each call in turn;
      // each answer is its kind's digit followed by its text.
      self.__velmoSend([key, cmd, '{}'], function (slots, answers) {
        resolve({ kind: answers[0].charCodeAt(0) - 48, text: answers[0].slice(1) });
      });
    });
  }
  Promise.all([call('plugin:app|name'), call('plugin:notification|is_permission_granted')])
    .then(function (answers) {
      facts.appName = answers[0];
      facts.granted = answers[1];
      document.dispatchEvent(new CustomEvent('velmo-console-world',
                                             { detail: JSON.stringify(facts) }));
    });
})();
