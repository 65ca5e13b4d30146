/*
 * Turns the JSON steps of a scenario into calls on the web view, the toast service and the
 * program's windows. Each tick plays as many steps as are ready and stops at the first one that
 * must wait, which the next tick tries again. A step's kind is decided by which key it contains,
 * tested in a fixed order, so the first match wins when a step has several. Progress lives in the
 * one runner, while what happened goes to the engine's record, which wait steps count in turn.
 * Steps that act on the page need attach() to have supplied a view first.
 */
#include "tests/windows/standin/scenario_runner.h"

#include "tests/windows/standin/toast_service.h"
#include "tests/windows/standin/web_view.h"

namespace velmo::standin {
namespace {

// Measured from the first tick for the scenario as a whole, not afresh for each step. A long
// scenario must set its own `timeout_ms`.
constexpr std::uint64_t kDefaultTimeoutMs = 30000;

// A name that is not in the table is played as an unknown permission, so a misspelt one raises no
// error.
COREWEBVIEW2_PERMISSION_KIND permission_kind(const std::string& name) {
  static const std::pair<const char*, COREWEBVIEW2_PERMISSION_KIND> kKinds[] = {
      {"microphone", COREWEBVIEW2_PERMISSION_KIND_MICROPHONE},
      {"camera", COREWEBVIEW2_PERMISSION_KIND_CAMERA},
      {"geolocation", COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION},
      {"notifications", COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS},
      {"other_sensors", COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS},
      {"clipboard_read", COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ},
  };
  for (const auto& [text, kind] : kKinds) {
    if (name == text) return kind;
  }
  return COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
}

// The fallback is the exit of the browser process, so a name missing from the table plays that
// failure.
COREWEBVIEW2_PROCESS_FAILED_KIND failure_kind(const std::string& name) {
  static const std::pair<const char*, COREWEBVIEW2_PROCESS_FAILED_KIND> kKinds[] = {
      {"browser_process_exited", COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED},
      {"render_process_exited", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED},
      {"render_process_unresponsive", COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE},
      {"frame_render_process_exited", COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED},
      {"utility_process_exited", COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED},
      {"gpu_process_exited", COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED},
  };
  for (const auto& [text, kind] : kKinds) {
    if (name == text) return kind;
  }
  return COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
}

// An outcome is expressed as an interrupt reason, with NONE for success. Any name not in the table
// becomes a general file failure.
COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON download_outcome(const std::string& name) {
  static const std::pair<const char*, COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON> kOutcomes[] = {
      {"completed", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE},
      {"network_failed", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED},
      {"file_no_space", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE},
      {"user_canceled", COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED},
  };
  for (const auto& [text, outcome] : kOutcomes) {
    if (name == text) return outcome;
  }
  return COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED;
}

COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source_kind(const std::string& name) {
  if (name == "shared_worker") return COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SHARED_WORKER;
  if (name == "service_worker")
    return COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SERVICE_WORKER;
  return COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT;
}

// The modifiers a step names held, as the engine's thread would see them after a real key.
void hold_modifiers(const Json& step) {
  // The table starts with no key down, so a step without modifiers also clears what was held. The
  // high bit, 0x80, marks a key as down. The general and the left-hand code are set together,
  // since code may ask for either.
  BYTE keys[256] = {};
  for (const auto& name : step.value("modifiers", Json::array())) {
    if (name == "control") keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
    if (name == "shift") keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    if (name == "alt") keys[VK_MENU] = keys[VK_LMENU] = 0x80;
  }
  // This changes the state of the calling thread alone, so it must run on the thread whose
  // handlers will ask for the modifiers.
  SetKeyboardState(keys);
}

// Hidden windows, such as those that only receive messages, are passed over. WM_CLOSE is posted
// and not sent, so closing happens when the message loop turns and not inside the tick. TRUE keeps
// the enumeration going.
BOOL CALLBACK close_window(HWND window, LPARAM) {
  if (IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

ScenarioRunner& ScenarioRunner::get() {
  static ScenarioRunner runner;
  return runner;
}

// A later view replaces the earlier one, but the position in the scenario is kept: the remaining
// steps simply act on the new view.
void ScenarioRunner::attach(ComPtr<View> view, HWND parent) {
  view_ = std::move(view);
  parent_ = parent;
}

void ScenarioRunner::tick() {
  const Json& scenario = Engine::get().scenario();
  if (finished_) return;
  // The clock starts at the first tick, so time spent before the engine began ticking does not
  // count against the timeout.
  if (started_ == 0) started_ = GetTickCount64();
  // Toasts shown since the last tick are settled before any step runs, so a toast step can find
  // them in this same tick.
  ToastService::poll();
  const auto steps = scenario.value("steps", Json::array());
  while (next_ < steps.size()) {
    // The timeout is looked at only when a step has to wait, so steps that are ready are played
    // however late it is. With the default, a waiting step gives up at the first tick more than
    // 30000 ms after the start.
    if (!play(steps[next_])) {
      const std::uint64_t timeout = scenario.value("timeout_ms", kDefaultTimeoutMs);
      if (GetTickCount64() - started_ > timeout) {
        Engine::get().record("scenario_timeout", {{"step", next_}, {"waiting_for", steps[next_]}});
        // Set so that later ticks return at once; otherwise each would record the timeout and ask
        // the windows to close again.
        finished_ = true;
        close_windows();
      }
      return;
    }
    Engine::get().record("step_done", {{"step", next_}});
    ++next_;
  }
  // Reaching the end closes nothing. A scenario that should end the program needs its own close
  // step.
  finished_ = true;
}

bool ScenarioRunner::play(const Json& step) {
  Engine& engine = Engine::get();
  // Having more matches than asked for also passes, and `count` is 1 when left out. Nothing blocks
  // here: false sends the step back to be asked again at the next tick.
  if (step.contains("wait")) {
    return engine.count(step["wait"].get<std::string>(), step.value("where", Json::object())) >=
           step.value("count", 1);
  }
  if (step.contains("pause_ms")) {
    // Time passing with nothing played, as between the engine's repeated reports.
    const std::uint64_t now = GetTickCount64();
    // Zero means that no pause is running. A pause of 500 first met at 10000 sets 10500; ticks
    // before that return false, and the first one at or after it resets the field, so that the
    // next pause step computes its own end.
    if (pause_until_ == 0) pause_until_ = now + step["pause_ms"].get<std::uint64_t>();
    if (now < pause_until_) return false;
    pause_until_ = 0;
    return true;
  }
  if (step.contains("until_file")) {
    // The test's own side of the run is over once it made the file.
    const std::wstring path = to_wide(step["until_file"].get<std::string>());
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  if (step.contains("close")) {
    // Close, like the wait and toast steps, is handled ahead of the check for a view, so it works
    // before any web view exists.
    close_windows();
    return true;
  }
  if (step.contains("toast")) return ToastService::play(step);
  // The step waits, under the same timeout, until attach() is called. That includes an unknown
  // step, which is recorded only once there is a view.
  if (!view_) return false;  // the other steps need the web view
  // The web view may sit in a child window, while minimising and the state below concern the
  // top-level window above it.
  const HWND window = GetAncestor(parent_, GA_ROOT);
  if (step.contains("minimise")) {
    // As the user's click on the caption's button.
    ShowWindow(window, SW_MINIMIZE);
    return true;
  }
  if (step.contains("window_state")) {
    // The comparisons with FALSE turn BOOL, which is an int, into real JSON booleans for the
    // record.
    engine.record("window_state", {{"iconic", IsIconic(window) != FALSE},
                                   {"visible", IsWindowVisible(window) != FALSE},
                                   {"foreground", GetForegroundWindow() == window},
                                   {"focus", focused_window()}});
    return true;
  }
  View& view = *view_.get();
  const bool user = step.value("user", false);
  if (step.contains("navigate")) {
    std::vector<std::wstring> redirects;
    for (const auto& hop : step.value("redirects", Json::array()))
      redirects.push_back(to_wide(hop.get<std::string>()));
    view.play_navigation(to_wide(step["navigate"].get<std::string>()), user, redirects);
  } else if (step.contains("frame_destroyed")) {
    view.play_frame_destroyed(to_wide(step["frame_destroyed"].get<std::string>()));
  } else if (step.contains("message")) {
    const Json& message = step["message"];
    std::string text;
    // A string is sent as it stands, which lets a scenario play messages that are not well-formed
    // calls.
    if (message.is_string()) {
      text = message.get<std::string>();
    } else {
      // What the page's bridge posts: the key it was given, or the one the step names.
      const std::string key = message.value("key", view.page_key());
      // The arguments are serialised into a string inside the call: {"a":1} travels as text, not
      // as a nested object. The counter advances even when the step names an id, because the
      // default is computed first: after a first message with id 7, the next one without an id
      // gets 2.
      Json call = {{"id", message.value("id", Json(next_message_id_++))},
                   {"cmd", message.value("cmd", "")},
                   {"args", message.value("args", Json::object()).dump()},
                   {"key", key}};
      text = call.dump();
    }
    const std::string frame = step.value("frame", "");
    const std::string source = step.value("source", to_utf8(view.source()));
    engine.record("message_sent", {{"frame", frame}, {"source", source}, {"text", text}});
    // Left empty unless the step names an origin, so the view can tell "not given" from a given
    // value, even an empty one.
    std::optional<std::wstring> engine_origin;
    if (step.contains("engine_origin")) {
      engine_origin = to_wide(step["engine_origin"].get<std::string>());
    }
    // The text is serialised once more because the page posts a string, and the event's arguments
    // hold the JSON form of what was posted.
    view.play_message(to_wide(frame), to_wide(source), to_wide(Json(text).dump()), engine_origin);
    // The page goes on to a new document before the shell's loop turns again: whatever the
    // shell answers later is late.
    if (frame.empty() && step.value("then_new_document", false)) view.replace_document();
  } else if (step.contains("frame")) {
    view.play_frame(to_wide(step["frame"].get<std::string>()),
                    to_wide(step.value("uri", "about:blank")), user);
  } else if (step.contains("permission")) {
    view.play_permission(to_wide(step.value("uri", "")),
                         permission_kind(step["permission"].get<std::string>()), user);
  } else if (step.contains("new_window")) {
    view.play_new_window(to_wide(step["new_window"].get<std::string>()), user);
  } else if (step.contains("request")) {
    RequestOrigin origin{.kind = source_kind(step.value("source_kind", "document")),
                         .cross_origin_nested = step.value("cross_origin_nested", false),
                         .headers = step.value("headers", Json::object())};
    // The context is given as the number of the enum value and cast unchecked; without one, the
    // request counts as a document's.
    view.play_request(to_wide(step["request"].get<std::string>()),
                      static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(step.value(
                          "context", static_cast<int>(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT))),
                      {}, std::move(origin));
  } else if (step.contains("download")) {
    view.play_download(to_wide(step["download"].get<std::string>()),
                       to_wide(step.value("name", std::string("download.bin"))),
                       download_outcome(step.value("outcome", std::string("completed"))));
  } else if (step.contains("tab_out")) {
    // Any value other than "previous" moves the focus forward.
    view.play_tab_out(step["tab_out"] == "previous" ? COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS
                                                    : COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT);
  } else if (step.contains("focused_key")) {
    // A key pressed while one of the host's own windows has the focus: its window messages.
    hold_modifiers(step);
    // Taken before the key is sent, since the key may move the focus; the record then shows both
    // where it went and where the focus ended up.
    const Json before = focused_window();
    const UINT key = step["focused_key"] == "tab" ? VK_TAB : step["focused_key"].get<UINT>();
    const HWND focused = GetFocus();
    // GetFocus sees only windows of the calling thread. With none focused no message is sent, yet
    // the step is still recorded and counts as played.
    if (focused != nullptr) {
      SendMessageW(focused, WM_KEYDOWN, key, 1);
      // The flags are those of a real release: repeat count 1, bit 30 for a key that was down, bit
      // 31 for going up, together 0xC0000001.
      SendMessageW(focused, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    }
    BYTE none[256] = {};
    SetKeyboardState(none);
    engine.record("focused_key", {{"key", key}, {"to", before}, {"focus", focused_window()}});
  } else if (step.contains("key")) {
    hold_modifiers(step);
    const Json& key = step["key"];
    // A string gives the code of its first character, so letters must be upper case: "A" is 65,
    // the virtual key of A, while "a" is 97, which is the numeric keypad's 1. Other keys are given
    // as numbers.
    view.play_key(
        key.is_string() ? static_cast<UINT>(key.get<std::string>().at(0)) : key.get<UINT>(),
        step.value("repeats", 0));
    // The modifiers are released once the key has been played, or they would seem held during
    // later steps.
    BYTE none[256] = {};
    SetKeyboardState(none);
  } else if (step.contains("process_failed")) {
    view.play_process_failure(failure_kind(step["process_failed"].get<std::string>()));
  } else {
    // An unknown step is recorded and counts as played, so it does not hold up the scenario until
    // the timeout.
    engine.record("step_unknown", {{"step", step}});
  }
  return true;
}

void ScenarioRunner::close_windows() {
  Engine::get().record("close_requested");
  // This reaches the top-level windows of the engine's thread; windows of other threads are not
  // asked to close.
  EnumThreadWindows(Engine::get().thread(), &close_window, 0);
}

}  // namespace velmo::standin
