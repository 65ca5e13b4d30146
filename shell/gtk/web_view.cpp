#include "shell/gtk/web_view.h"

#include <cstdlib>
#include <string>

#include "shell/gtk/gl_renderer.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/policy/rendering_choice.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// The engine's variable that turns its DMA-BUF renderer off.
constexpr const char* kDmabufRendererOff = "WEBKIT_DISABLE_DMABUF_RENDERER";

// What the machine tells without a GL context.
RenderingFacts cheap_facts() {
  RenderingFacts facts;
  if (const char* value = std::getenv(kCompositingOverride)) facts.override_value = value;
  facts.render_node = has_render_node();
  return facts;
}

// Decided once per process, at the first web view or before, and logged once.
const RenderingChoice& rendering_choice() {
  static const RenderingChoice choice = [] {
    RenderingFacts facts = cheap_facts();
    // Creating a GL context takes a moment: only done when the answer can change the choice.
    if (needs_gl_renderer(facts)) facts.gl_renderer = read_gl_renderer();
    auto made = choose_rendering(facts);
    if (facts.override_value && !made.forced) {
      log::warning(std::string(kCompositingOverride) + ": expected on or off, got '" +
                   *facts.override_value + "'");
    }
    const char* state = !made.accelerated ? "off" : made.forced ? "on" : "the engine's default";
    log::debug(std::string("accelerated compositing ") + state + ": " + made.reason);
    return made;
  }();
  return choice;
}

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
  const auto& rendering = rendering_choice();
  if (!rendering.accelerated) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else if (rendering.forced) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
  if (definition.user_agent)
    webkit_settings_set_user_agent(settings, definition.user_agent->c_str());
}

}  // namespace

void prepare_rendering() {
  // Where the choice waits for a GL context it is made at the first web view, too late to
  // change the environment safely; the DMA-BUF renderer then stays.
  if (needs_gl_renderer(cheap_facts()) || rendering_choice().accelerated) return;
  g_setenv(kDmabufRendererOff, "1", FALSE);  // a value the user set stays
  log::debug(std::string("pages are not composited: ") + kDmabufRendererOff + "=" +
             g_getenv(kDmabufRendererOff));
}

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
