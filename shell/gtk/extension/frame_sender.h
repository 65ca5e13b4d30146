// The send function of one frame's bridge world. It is bound to the frame when the frame's
// window object is made, so the origin it sends is that of the frame's current document, read
// from the engine, whatever script in any world of the page has changed.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace velmo::shell::gtk {

// Defines the send function on the global object of `frame`'s `world`: not writable, not
// configurable, not enumerable.
void install_frame_sender(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace velmo::shell::gtk
