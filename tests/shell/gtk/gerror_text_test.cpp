/*
 * Checks that an error's text is its own message and that a null error gives the caller's
 * fallback, or "unknown error" when none is passed.
 */
#include "shell/gtk/gobject/gerror_text.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

TEST(GerrorText, TheErrorsOwnMessageElseTheFallback) {
  const GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No such file"));
  EXPECT_EQ(gerror_text(error.get()), "No such file");
  EXPECT_EQ(gerror_text(nullptr), "unknown error");
  EXPECT_EQ(gerror_text(nullptr, "the notification was not shown"),
            "the notification was not shown");
}

}  // namespace
}  // namespace velmo::shell::gtk
