// The stand-in engine's process-wide state: the thread that created the environment, the
// transcript of what the shell did, the scenario, and delivery through that thread's messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::standin {

using Json = nlohmann::json;

class Engine {
 public:
  static Engine& get();

  // Binds the engine to the calling thread (the first environment's creator) and starts the
  // scenario there; fails as the engine does when that thread is not in a single-threaded
  // apartment.
  HRESULT bind(const char* method);
  // Every interface method starts here: the engine is used only from its own thread, which
  // must be in a single-threaded apartment. A refusal is written to the transcript.
  HRESULT enter(const char* method);
  HRESULT unimplemented(const char* method);

  // Runs the task later from the bound thread's message loop, never inside the current call.
  void post(std::function<void()> task);

  // One transcript line: the event's name and its fields.
  void record(std::string_view event, Json fields = Json::object());
  // Transcript events so far that have every field of `where`.
  int count(std::string_view event, const Json& where) const;

  // While set, the host runs an input-synchronous handler: only methods whose name starts
  // with `allowed` (the event's arguments) answer, the others fail as calls out of it do.
  void set_input_synchronous(std::string allowed) { input_synchronous_ = std::move(allowed); }

  const Json& scenario() const { return scenario_; }
  HWND dispatch_window() const { return window_; }
  DWORD thread() const { return thread_; }

 private:
  Engine();
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void drain();
  void append(Json fields);

  Json scenario_ = Json::object();
  std::string transcript_path_;
  Json events_ = Json::array();
  DWORD thread_ = 0;
  HWND window_ = nullptr;
  std::uint64_t started_ = 0;
  std::vector<std::function<void()>> queue_;
  bool delivering_ = false;  // a handler of the shell runs now
  std::string input_synchronous_;
  int deferred_ = 0;  // deliveries that waited for it to return
};

// Counts an AddRef or Release made off the engine's thread: its objects belong to that
// thread's apartment. The count is written as off_thread_references before the next line.
void note_reference_thread();

// Copies text into the COM task memory an out-parameter of the engine hands over.
HRESULT copy_out(std::wstring_view text, LPWSTR* out);
std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view text);

}  // namespace velmo::standin

// The first statement of every modelled method.
#define STANDIN_ENTER(name)                                                                   \
  do {                                                                                        \
    if (const HRESULT entered = ::velmo::standin::Engine::get().enter(name); FAILED(entered)) \
      return entered;                                                                         \
  } while (false)
