// The call page: a loopback call between two RTCPeerConnections of this page. The caller sends
// the camera and microphone and opens a data channel; the callee shows what it receives in the
// remote tile. The outcome goes to the stand-in as a "call" report, and is window.callResult.
'use strict';
(function () {
  const state = document.getElementById('state');
  const show = function (text, unsupported) {
    state.textContent = text;
    state.className = unsupported ? 'unsupported' : '';
  };
  const finish = function (result) {
    window.e2e.report('call', result);
    return result;
  };
  // Frames the remote tile has shown.
  const framesShown = function (video, wanted) {
    return new Promise(function (done) {
      let shown = 0;
      const next = function () {
        video.requestVideoFrameCallback(function () {
          shown += 1;
          if (shown >= wanted) done(shown); else next();
        });
      };
      next();
    });
  };

  async function call() {
    if (typeof window.RTCPeerConnection !== 'function') {
      show('Calls cannot work in this window: its web engine has no WebRTC ' +
           '(RTCPeerConnection is missing).', true);
      return finish({ state: 'unsupported' });
    }
    const media = await navigator.mediaDevices.getUserMedia({ audio: true, video: true });
    document.getElementById('local').srcObject = media;
    const caller = new RTCPeerConnection();
    const callee = new RTCPeerConnection();
    caller.onicecandidate = function (e) { if (e.candidate) callee.addIceCandidate(e.candidate); };
    callee.onicecandidate = function (e) { if (e.candidate) caller.addIceCandidate(e.candidate); };
    const remote = document.getElementById('remote');
    const received = new MediaStream();
    callee.ontrack = function (e) {
      received.addTrack(e.track);
      remote.srcObject = received;
    };
    const message = new Promise(function (done) {
      callee.ondatachannel = function (e) {
        e.channel.onmessage = function (m) { done(m.data); };
      };
    });
    const channel = caller.createDataChannel('chat');
    channel.onopen = function () { channel.send('hello from the caller'); };
    media.getTracks().forEach(function (track) { caller.addTrack(track, media); });

    await caller.setLocalDescription(await caller.createOffer());
    await callee.setRemoteDescription(caller.localDescription);
    await callee.setLocalDescription(await callee.createAnswer());
    await caller.setRemoteDescription(callee.localDescription);
    show('Connecting…');

    const frames = await framesShown(remote, 3);
    const text = await message;
    show('In the call: the remote tile shows the other side; the data channel said "' + text + '".');
    return finish({
      state: 'connected',
      connection: callee.connectionState,
      remote_frames: frames,
      remote_tracks: received.getTracks().map(function (t) { return t.kind; }).sort(),
      data: text,
    });
  }

  window.callResult = call().catch(function (error) {
    show('The call failed: ' + window.e2e.errorText(error), true);
    return finish({ state: 'failed', error: window.e2e.errorText(error) });
  });
})();
