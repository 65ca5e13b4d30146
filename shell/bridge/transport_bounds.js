  // The bounds of a call that the Linux transports check before the call leaves the page's
  // process, the shell's own limits: the key and the command in UTF-16 units (the GTK
  // backend's call_protocol.h, the Chromium backend's transport_payload.h), the arguments in
  // UTF-8 bytes (kMaxArgumentBytes of bridge_request.h). Each transport's build puts this text
  // in place of its "velmo:part transport_bounds.js" line, inside the transport's function.
  const kMaxKeyLength = 64;
  const kMaxCommandLength = 256;
  const kMaxArgumentBytes = 1048576;

  // Whether `text` takes at most `limit` bytes in UTF-8. A UTF-16 unit takes one to three
  // bytes (a surrogate pair four for its two units, a lone surrogate three as U+FFFD), so only
  // strings between limit / 3 and limit units are counted, and the count stops at the limit.
  function withinUtf8Bytes(text, limit) {
    const length = text.length;
    if (length > limit) return false;
    if (length * 3 <= limit) return true;
    let bytes = 0;
    for (let i = 0; i < length && bytes <= limit; i++) {
      const unit = text.charCodeAt(i);
      if (unit < 0x80) {
        bytes += 1;
      } else if (unit < 0x800) {
        bytes += 2;
      } else if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < length &&
                 (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
        bytes += 4;
        i++;
      } else {
        bytes += 3;
      }
    }
    return bytes <= limit;
  }
