// The environment and the loader's exported functions.
#include <cstdlib>
#include <vector>

#include "tests/windows/standin/scenario_runner.h"
#include "tests/windows/standin/web_view.h"

namespace velmo::standin {
namespace {

// Used when the scenario has no "runtime_version" key.
constexpr wchar_t kDefaultVersion[] = L"131.0.2903.40";

// Reads a scripted HRESULT written as text in the scenario. A missing key or a value that is not a
// string means success, and so does text with no leading number, which parses as 0.
HRESULT scenario_result(const char* name) {
  const auto& scenario = Engine::get().scenario();
  const auto found = scenario.find(name);
  if (found == scenario.end() || !found->is_string()) return S_OK;
  // Base 0 accepts the 0x prefix. "0x80070005" becomes E_ACCESSDENIED; a signed parse would clamp
  // it to 0x7FFFFFFF on Windows, which counts as success.
  return static_cast<HRESULT>(std::strtoul(found->get<std::string>().c_str(), nullptr, 0));
}

// An absent key gives the default version, a string gives itself, and any other value, such as
// null, gives an empty string. Callers take the empty string to mean that no runtime is installed.
std::wstring runtime_version() {
  const auto& scenario = Engine::get().scenario();
  const auto found = scenario.find("runtime_version");
  if (found == scenario.end()) return kDefaultVersion;
  return found->is_string() ? to_wide(found->get<std::string>()) : std::wstring();
}

// Reads one text option through a pointer to its getter. Missing options, a failed getter and a
// null value all come back as empty text, so the transcript does not tell them apart. The getter's
// string is COM task memory and is freed here after the conversion.
std::string option(ICoreWebView2EnvironmentOptions* options,
                   HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*)) {
  LPWSTR value = nullptr;
  if (options == nullptr || FAILED((options->*get)(&value)) || value == nullptr) return {};
  const std::string text = to_utf8(value);
  CoTaskMemFree(value);
  return text;
}

class Environment;
// The environments alive, to tell of the browser process's end.
std::vector<Environment*> g_environments;
// The browser process holds the profile until it and its children are gone.
bool g_profile_in_use = false;

class Environment final : public ComObject<Unimplemented<ICoreWebView2Environment5>> {
 public:
  // The list holds bare pointers and keeps no environment alive, so the destructor has to take its
  // entry out again.
  Environment() { g_environments.push_back(this); }
  ~Environment() override { std::erase(g_environments, this); }
  HRESULT STDMETHODCALLTYPE
  add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                           EventRegistrationToken* token) override {
    STANDIN_ENTER("ICoreWebView2Environment5::add_BrowserProcessExited");
    return exited_.add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) override {
    STANDIN_ENTER("ICoreWebView2Environment5::remove_BrowserProcessExited");
    return exited_.remove(token);
  }
  // Handlers receive the environment as sender and a null pointer in place of the event's
  // arguments.
  void raise_exited() {
    exited_.raise(static_cast<ICoreWebView2Environment*>(this),
                  static_cast<ICoreWebView2BrowserProcessExitedEventArgs*>(nullptr));
  }
  EventList<ICoreWebView2BrowserProcessExitedEventHandler> exited_;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* done) override {
    STANDIN_ENTER("ICoreWebView2Environment::CreateCoreWebView2Controller");
    if (done == nullptr) return E_POINTER;
    if (!IsWindow(parent)) return E_INVALIDARG;
    Engine::get().record("controller_requested", {{"parent_is_window", true}});
    // The outcome is fixed at the time of the call, but the host learns it only through its
    // handler. A scripted failure therefore still returns S_OK here.
    const HRESULT result = scenario_result("controller_result");
    // The handler is retained because the caller may release its own reference as soon as this
    // method returns, before the posted task runs.
    auto handler = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::retain(done);
    Engine::get().post([handler, parent, result] {
      if (FAILED(result)) {
        handler->Invoke(result, nullptr);
        return;
      }
      auto view = make_object<View>();
      auto controller = make_object<Controller>(parent, view);
      // The view is attached before the host is told, so the scenario runner already knows it when
      // the handler starts to use the controller.
      ScenarioRunner::get().attach(view, parent);
      handler->Invoke(S_OK, controller.get());
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** out) override {
    STANDIN_ENTER("ICoreWebView2Environment::CreateWebResourceResponse");
    if (out == nullptr) return E_POINTER;
    // Null reason and header pointers become empty strings, because a wide string cannot be built
    // from null. The extra AddRef below is the reference handed to the caller, apart from the
    // local one that ends with this scope.
    auto response = make_object<WebResourceResponse>(
        ComPtr<IStream>::retain(content), status, reason ? reason : L"", headers ? headers : L"");
    *out = response.get();
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* value) override {
    STANDIN_ENTER("ICoreWebView2Environment::get_BrowserVersionString");
    return copy_out(runtime_version(), value);
  }

 private:
  // One pointer serves all five IIDs because each version of the interface derives from the one
  // before it. An unknown IID yields null.
  void* find(REFIID iid) override {
    for (const IID* known : {&IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2,
                             &IID_ICoreWebView2Environment3, &IID_ICoreWebView2Environment4,
                             &IID_ICoreWebView2Environment5}) {
      if (IsEqualIID(iid, *known)) return static_cast<ICoreWebView2Environment5*>(this);
    }
    return nullptr;
  }
};

// Turns of the loop between the browser process's failure and the end of its children.
constexpr int kExitTurns = 20;

// Counts down by reposting itself, so other queued work gets its turns in between. Starting from
// 20, the 20th posted task reaches zero and announces the exit.
void tell_exited(int turns_left) {
  if (turns_left > 0) {
    Engine::get().post([turns_left] { tell_exited(turns_left - 1); });
    return;
  }
  // Cleared before the handlers run, so an environment requested from inside one is recorded with
  // the profile free.
  g_profile_in_use = false;
  Engine::get().record("browser_process_exited");
  // A handler may release or create environments and so change g_environments. The loop over
  // handlers therefore uses a separate list, whose references keep each environment alive until
  // its turn.
  std::vector<ComPtr<Environment>> alive;
  for (Environment* environment : g_environments) {
    alive.push_back(ComPtr<Environment>::retain(environment));
  }
  for (const auto& environment : alive) environment->raise_exited();
}

}  // namespace

// Until the countdown ends, each newly requested environment is recorded with profile_in_use true.
void browser_process_failed() {
  g_profile_in_use = true;
  tell_exited(kExitTurns);
}

}  // namespace velmo::standin

using namespace velmo::standin;

extern "C" HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  Engine& engine = Engine::get();
  // Binding comes before the other checks, since record() and post() below rely on the engine's
  // thread and window.
  if (const HRESULT bound = engine.bind("CreateCoreWebView2EnvironmentWithOptions");
      FAILED(bound)) {
    return bound;
  }
  if (done == nullptr) return E_POINTER;
  engine.record(
      "environment",
      {{"browser_folder", browser_folder ? Json(to_utf8(browser_folder)) : Json(nullptr)},
       {"user_data_folder", user_data_folder ? Json(to_utf8(user_data_folder)) : Json(nullptr)},
       {"arguments",
        option(options, &ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments)},
       {"language", option(options, &ICoreWebView2EnvironmentOptions::get_Language)},
       {"target_version",
        option(options, &ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion)},
       {"profile_in_use", g_profile_in_use}});
  // A missing runtime outranks a scripted "environment_result", which is read only when a version
  // is available.
  const HRESULT result = runtime_version().empty() ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : [] {
    const HRESULT scripted = scenario_result("environment_result");
    return scripted;
  }();
  auto handler = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::retain(done);
  engine.post([handler, result] {
    if (FAILED(result)) {
      handler->Invoke(result, nullptr);
      return;
    }
    auto environment = make_object<Environment>();
    handler->Invoke(S_OK, environment.get());
  });
  return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE
CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
  // With no options passed, the transcript shows null folders and empty option texts.
  return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, done);
}

// Needs no bound engine and no apartment, so the host can ask for the version before it creates an
// environment. Any string returned is the caller's to free with CoTaskMemFree.
extern "C" HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version) {
  if (version == nullptr) return E_POINTER;
  *version = nullptr;
  const std::wstring available = runtime_version();
  Engine::get().record("version_asked", {{"browser_folder", browser_folder != nullptr},
                                         {"version", to_utf8(available)}});
  // No runtime: success with no version, as the loader reports it.
  if (available.empty()) return S_OK;
  return copy_out(available, version);
}

extern "C" HRESULT STDAPICALLTYPE CompareBrowserVersions(PCWSTR first, PCWSTR second, int* result) {
  if (first == nullptr || second == nullptr || result == nullptr) return E_INVALIDARG;
  auto parts = [](const wchar_t* text) {
    std::vector<unsigned long> numbers;
    wchar_t* end = nullptr;
    for (const wchar_t* at = text; *at != L'\0' && *at != L' ';) {
      numbers.push_back(std::wcstoul(at, &end, 10));
      // No digits were read at this position, so the text is malformed. The empty list makes the
      // caller return E_INVALIDARG, and leaving here also prevents an endless loop.
      if (end == at) return std::vector<unsigned long>{};
      at = *end == L'.' ? end + 1 : end;
    }
    numbers.resize(4);
    return numbers;
  };
  // Vectors compare number by number from the left. "131.0.2903.40" against "131.0.2903.9" is
  // settled by 40 > 9 and gives 1, where comparing the text would put 40 first.
  const auto a = parts(first);
  const auto b = parts(second);
  if (a.empty() || b.empty()) return E_INVALIDARG;
  *result = a < b ? -1 : (b < a ? 1 : 0);
  return S_OK;
}
