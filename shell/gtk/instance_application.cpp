#include "shell/gtk/instance_application.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace velmo::shell::gtk {
namespace {

constexpr const char* kStartupIdKey = "desktop-startup-id";

struct InstanceApplication {
  GApplication parent;
};
struct InstanceApplicationClass {
  GApplicationClass parent_class;
};

G_DEFINE_TYPE(InstanceApplication, instance_application, G_TYPE_APPLICATION)

// GDK takes DESKTOP_STARTUP_ID out of the environment when it opens the display; on X11 the
// display keeps it.
const char* launcher_startup_id() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    return gdk_x11_display_get_startup_notification_id(display);
  }
#endif
  return g_getenv("XDG_ACTIVATION_TOKEN");
}

// In the later start: the id goes with the activation request.
void add_platform_data(GApplication*, GVariantBuilder* builder) {
  const char* id = launcher_startup_id();
  if (id != nullptr && *id != '\0' && g_utf8_validate(id, -1, nullptr)) {
    g_variant_builder_add(builder, "{sv}", kStartupIdKey, g_variant_new_string(id));
  }
}

const char* startup_id_of(GVariant* platform_data) {
  const char* id = nullptr;
  if (platform_data != nullptr) g_variant_lookup(platform_data, kStartupIdKey, "&s", &id);
  return id;
}

// In the running instance, before the window is presented: the id's time stamp lets the
// window manager give it the focus. A request without one clears the last request's, as
// GTK's own application object does.
void before_emit(GApplication* application, GVariant* platform_data) {
  if (auto* parent = G_APPLICATION_CLASS(instance_application_parent_class)->before_emit) {
    parent(application, platform_data);
  }
  const char* id = startup_id_of(platform_data);
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_startup_notification_id(display, id);
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) gdk_wayland_display_set_startup_notification_id(display, id);
#endif
}

// The launcher stops showing the start as busy.
void after_emit(GApplication* application, GVariant* platform_data) {
  const char* id = startup_id_of(platform_data);
  GdkDisplay* display = gdk_display_get_default();
  if (id != nullptr && display != nullptr) gdk_display_notify_startup_complete(display, id);
  if (auto* parent = G_APPLICATION_CLASS(instance_application_parent_class)->after_emit) {
    parent(application, platform_data);
  }
}

void instance_application_class_init(InstanceApplicationClass* klass) {
  auto* application = G_APPLICATION_CLASS(klass);
  application->add_platform_data = add_platform_data;
  application->before_emit = before_emit;
  application->after_emit = after_emit;
}

void instance_application_init(InstanceApplication*) {}

}  // namespace

GObjectPtr<GApplication> make_instance_application(const char* identifier) {
  if (!g_application_id_is_valid(identifier)) return nullptr;
  return adopt(
      G_APPLICATION(g_object_new(instance_application_get_type(), "application-id", identifier,
                                 "flags", G_APPLICATION_DEFAULT_FLAGS, nullptr)));
}

}  // namespace velmo::shell::gtk
