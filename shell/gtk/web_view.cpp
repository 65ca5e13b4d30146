#include "shell/gtk/web_view.h"

#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

void apply_settings(WebKitSettings* settings, const definition::WindowDefinition& definition,
                    const definition::WebviewAttributes& derived) {
  webkit_settings_set_enable_developer_extras(settings, derived.devtools);
  webkit_settings_set_enable_javascript(settings, !definition.javascript_disabled);
  // A workspace for remote teams: calls need media streams and peer connections.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
#ifdef VELMO_TEST_BUILD
  // Test builds capture from the engine's synthetic camera and microphone.
  webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
#endif
  if (definition.user_agent)
    webkit_settings_set_user_agent(settings, definition.user_agent->c_str());
}

}  // namespace

WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* scripts,
                               const definition::WindowDefinition& settings,
                               const definition::WebviewAttributes& derived) {
  // Media may start without a user gesture, as a meeting's audio must.
  auto policies =
      adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW,                //
                                            "web-context", context,              //
                                            "user-content-manager", scripts,     //
                                            "website-policies", policies.get(),  //
                                            nullptr));
  apply_settings(webkit_web_view_get_settings(view), settings, derived);
  if (settings.transparent) {
    // A transparent window shows through wherever the page paints nothing.
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  } else if (settings.background_color) {
    const auto& color = *settings.background_color;
    const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                       color.alpha / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
  }
  return view;
}

}  // namespace velmo::shell::gtk
