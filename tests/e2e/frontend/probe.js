// Loaded as a script by the subresource probes: marks that it ran in the page that loaded it.
window.probeRan = true;
