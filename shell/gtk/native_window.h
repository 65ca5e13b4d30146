// A GTK window made from the window attributes of a definition.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "content/rgba_image_view.h"
#include "definition/window_attributes.h"

namespace velmo::shell::gtk {

// Returns a new top-level window, not yet shown, from the window's settings and what the
// shell derived from them. Sizes are logical pixels, which GTK's own units are (it applies
// the monitor's scale factor itself).
GtkWindow* create_native_window(const definition::WindowDefinition& settings,
                                const definition::WindowAttributes& derived,
                                const std::optional<content::RgbaImageView>& icon);

}  // namespace velmo::shell::gtk
