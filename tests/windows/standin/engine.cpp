/*
 * Keeps one process-wide engine tied to the first thread that binds it, and delivers work to the
 * host through a hidden window on that thread. bind() must succeed before tasks are posted,
 * because it creates the window whose messages drive both the task queue and the scenario timer.
 * Interface methods then pass through enter(), which checks the thread, the apartment and the
 * input-synchronous limit, and writes refusals to the transcript. post() pairs each queued task
 * with one message, and drain() runs one task for each message unless a handler is already
 * running. The transcript is kept in memory for count() and, if a path is set, also appended to a
 * file.
 */
#include "tests/windows/standin/engine.h"

#include <objbase.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/windows/standin/scenario_runner.h"
#include "tests/windows/standin/toast_service.h"

namespace velmo::standin {
namespace {

// Read from any thread by note_reference_thread().
std::atomic<DWORD> engine_thread{0};
// Atomic because other threads add to it while record() takes the total and resets it in one
// exchange, so no reference is lost or counted twice.
std::atomic<int> off_thread_references{0};

constexpr UINT kDrain = WM_APP + 1;
constexpr UINT_PTR kScenarioTimer = 1;
// WM_TIMER is produced only when the thread's queue has no posted messages left, so tasks already
// posted are delivered before a scenario tick.
constexpr UINT kScenarioTickMs = 20;

std::string environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The cast avoids passing a negative HRESULT to %lX. E_NOTIMPL gives "0x80004001", ten characters
// and a terminator, which fits the buffer.
std::string hresult_text(HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return code;
}

// A subset match: extra fields in the event are ignored, and an empty `where` matches every event.
// Values must be equal as JSON, so the number 1 does not match the string "1".
bool contains_fields(const Json& event, const Json& where) {
  for (const auto& [name, value] : where.items()) {
    const auto found = event.find(name);
    if (found == event.end() || *found != value) return false;
  }
  return true;
}

}  // namespace

Engine& Engine::get() {
  static Engine engine;
  return engine;
}

Engine::Engine() : started_(GetTickCount64()) {
  // The transcript path is read before the scenario, so that a scenario that cannot be parsed is
  // reported in the file too. The engine then carries on with an empty scenario.
  transcript_path_ = environment_variable("VELMO_STANDIN_TRANSCRIPT");
  if (const std::string path = environment_variable("VELMO_STANDIN_SCENARIO"); !path.empty()) {
    std::ifstream file(path);
    scenario_ = Json::parse(file, nullptr, false);
    if (scenario_.is_discarded() || !scenario_.is_object()) {
      scenario_ = Json::object();
      record("scenario_unreadable", {{"path", path}});
    }
  }
}

HRESULT Engine::bind(const char* method) {
  // Binding happens once. Later calls are only checked against the bound thread, and a refused
  // first call leaves thread_ at 0, so another thread may still bind.
  if (thread_ != 0) return enter(method);
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  const HRESULT apartment = CoGetApartmentType(&type, &qualifier);
  if (FAILED(apartment) || (type != APTTYPE_STA && type != APTTYPE_MAINSTA)) {
    // The engine's objects live in the creating thread's single-threaded apartment.
    const HRESULT refusal = FAILED(apartment) ? CO_E_NOTINITIALIZED : RPC_E_CHANGED_MODE;
    record("refused", {{"method", method},
                       {"reason", "not a single-threaded apartment"},
                       {"result", hresult_text(refusal)}});
    return refusal;
  }
  thread_ = GetCurrentThreadId();
  engine_thread = thread_;
  // The toast service is there from the engine's start on, as the system's is.
  ToastService::install();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Engine::procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VelmoStandInEngine";
  RegisterClassExW(&window_class);
  // A message-only window is invisible and gets no broadcasts, but its messages are dispatched by
  // any loop on this thread, including a modal one.
  window_ = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, window_class.hInstance, nullptr);
  SetTimer(window_, kScenarioTimer, kScenarioTickMs, nullptr);
  return S_OK;
}

HRESULT Engine::enter(const char* method) {
  if (thread_ == 0 || GetCurrentThreadId() != thread_) {
    record("refused", {{"method", method},
                       {"reason", "wrong thread"},
                       {"result", hresult_text(RPC_E_WRONG_THREAD)}});
    return RPC_E_WRONG_THREAD;
  }
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  if (FAILED(CoGetApartmentType(&type, &qualifier)) ||
      (type != APTTYPE_STA && type != APTTYPE_MAINSTA)) {
    record("refused", {{"method", method},
                       {"reason", "not a single-threaded apartment"},
                       {"result", hresult_text(RPC_E_WRONG_THREAD)}});
    return RPC_E_WRONG_THREAD;
  }
  // While the browser waits for an input-synchronous handler, a call into its processes
  // fails; the event's own arguments answer.
  if (!input_synchronous_.empty() && !std::string_view(method).starts_with(input_synchronous_)) {
    record("refused", {{"method", method},
                       {"reason", "inside an input-synchronous handler"},
                       {"result", hresult_text(RPC_E_CANTCALLOUT_ININPUTSYNCCALL)}});
    return RPC_E_CANTCALLOUT_ININPUTSYNCCALL;
  }
  return S_OK;
}

HRESULT Engine::unimplemented(const char* method) {
  record("unimplemented", {{"method", method}});
  return E_NOTIMPL;
}

void Engine::post(std::function<void()> task) {
  queue_.push_back(std::move(task));
  PostMessageW(window_, kDrain, 0, 0);
}

void Engine::drain() {
  // One task a message: a task may post more, which wait for their own turn of the loop.
  if (queue_.empty()) return;
  if (delivering_) {
    // A message loop run inside a handler (a modal dialog, say). The engine runs handlers
    // serially and never re-entrantly: the task waits, and the shell is told it tried.
    record("refused",
           {{"method", "event delivery"}, {"reason", "message loop run inside an engine handler"}});
    ++deferred_;
    return;
  }
  // The task leaves the queue before it runs, because it may call post() and so reallocate the
  // vector.
  auto task = std::move(queue_.front());
  queue_.erase(queue_.begin());
  delivering_ = true;
  task();
  delivering_ = false;
  // Each drain message that found a handler running comes back, one per waiting task.
  for (; deferred_ > 0; --deferred_) PostMessageW(window_, kDrain, 0, 0);
}

LRESULT CALLBACK Engine::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kDrain) {
    Engine::get().drain();
    return 0;
  }
  if (message == WM_TIMER && wparam == kScenarioTimer) {
    ScenarioRunner::get().tick();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void note_reference_thread() {
  const DWORD thread = engine_thread.load();
  // Before bind() the stored thread is 0 and nothing is counted. Only the counter is touched here,
  // since the transcript has no lock.
  if (thread != 0 && GetCurrentThreadId() != thread) ++off_thread_references;
}

void Engine::record(std::string_view event, Json fields) {
  // Only the engine's thread writes: references counted elsewhere are written here.
  if (const int count = off_thread_references.exchange(0); count > 0) {
    append({{"event", "off_thread_references"}, {"count", count}});
  }
  fields["event"] = std::string(event);
  append(std::move(fields));
}

void Engine::append(Json fields) {
  // Numbering starts at 0 and follows the order in memory, so a pending off_thread_references line
  // gets the number just before the event that flushed it.
  fields["seq"] = events_.size();
  fields["ms"] = GetTickCount64() - started_;
  if (!transcript_path_.empty()) {
    // The file is opened and closed for each line, so earlier lines survive if the process ends
    // abruptly. Binary mode keeps '\n' from becoming two characters, and the replace handler stops
    // invalid UTF-8 from throwing.
    std::ofstream file(transcript_path_, std::ios::app | std::ios::binary);
    file << fields.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  }
  events_.push_back(std::move(fields));
}

int Engine::count(std::string_view event, const Json& where) const {
  int found = 0;
  for (const auto& entry : events_) {
    if (entry.value("event", "") == event && contains_fields(entry, where)) ++found;
  }
  return found;
}

HRESULT copy_out(std::wstring_view text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // Room for the terminator is included: "ab" needs (2 + 1) * 2 = 6 bytes. The caller owns the
  // block and frees it with CoTaskMemFree.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.data(), text.size() * sizeof(wchar_t));
  (*out)[text.size()] = L'\0';
  return S_OK;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call only measures. As an explicit length is passed, no terminator is counted: "é"
  // is one wide character and yields size 2. The API rejects a length of 0, hence the early
  // return.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

}  // namespace velmo::standin
