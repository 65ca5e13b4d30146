#include "shell/win32/win32_shell.h"

#include <shobjidl.h>

#include <cstdlib>

#include "definition/app_folders.h"
#include "definition/webview_runtime.h"
#include "definition/window_attributes.h"
#include "shell/bridge/document_scripts.h"
#include "shell/executable_path.h"
#include "shell/policy/page_security.h"
#include "shell/policy/page_settings.h"
#include "shell/run_backend.h"
#include "shell/win32/display.h"
#include "shell/win32/dpi_awareness.h"
#include "shell/win32/executable_folder.h"
#include "shell/win32/hresult_text.h"
#include "shell/win32/image_decoder.h"
#include "shell/win32/known_folders.h"
#include "shell/win32/local_scheme.h"
#include "shell/win32/log_sink.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/missing_runtime_dialog.h"
#include "shell/win32/notification_presenter.h"
#include "shell/win32/runtime_version.h"
#include "shell/win32/scripts/bridge_transport_js.h"
#include "shell/win32/toast_activator.h"
#include "shell/win32/user_folders.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {

// One window with its web view, which start-up tasks reach through WebViewHandle.
struct OpenWindow final : Win32WindowBackend, WebViewHandle {
  void set_permission_handler(PermissionHandler handler) override {
    if (view) view->set_permission_handler(std::move(handler));
  }
};

namespace {

// The web scheme the local pages are served under: https when the first window asks for it.
std::string_view local_origin_scheme(const LaunchContext& context) {
  // The first window decides for the whole application, because all windows share one local
  // origin. Without windows it is http.
  const auto& windows = context.app_definition.app.windows;
  return !windows.empty() && windows.front().use_https_scheme ? "https" : "http";
}

// With a fixed runtime beside the executable, the loader is pointed at it; otherwise the
// variable stays as the user left it.
std::expected<void, std::string> apply_fixed_runtime_rule(
    const definition::WebviewInstallMode& mode) {
  const auto folder = definition::fixed_runtime_browser_folder(mode, executable_folder());
  if (!folder) return {};
  const std::wstring name = to_wide(definition::kBrowserFolderVariable);
  // Has to happen before the loader first searches for a runtime, as the search reads this
  // variable. build therefore calls this function ahead of any window.
  if (!SetEnvironmentVariableW(name.c_str(), folder->c_str())) {
    return std::unexpected("cannot set " + std::string(definition::kBrowserFolderVariable));
  }
  return {};
}

}  // namespace

Win32Shell::Win32Shell(AssemblySettings settings, LaunchContext context)
    : settings_(std::move(settings)), context_(std::move(context)) {
  local_origin_ =
      std::string(local_origin_scheme(context_)) + "://" + std::string(kAssetScheme) + ".localhost";
}

Win32Shell::~Win32Shell() {
  lease_.revoke();
  assembly_.close();
  forget_windows();
}

std::expected<void, std::string> Win32Shell::build() {
  install_log_sink();
  // First of all: a later start ends here, before it makes a window or touches the profile.
  if (instance_.claim(context_.app_definition.identifier, context_.product_info.name, [this] {
        show_first_window(context_.app_definition.app.windows);
      }) != InstanceVerdict::kRun) {
    ends_without_window_ = true;
    return {};
  }
  // The thread that builds is the thread that runs the loop and calls the engine.
  auto apartment = ComApartment::join_single_threaded();
  if (!apartment) return std::unexpected(apartment.error());
  apartment_.emplace(std::move(*apartment));
  // Before the first window: a window keeps the awareness it was created with.
  use_per_monitor_dpi();
  if (!bind_main_thread()) return std::unexpected("cannot create the main thread's message window");
  start_toast_activator();
  if (auto applied = apply_fixed_runtime_rule(context_.app_definition.bundle.webview_install_mode);
      !applied) {
    return applied;
  }
  auto plugin_scripts = assembly_.build(
      {.context = context_,
       .invocation_key = settings_.invocation_key,
       .local_origins = local_origin_rules(
           context_.app_definition.build,
           access::LocalOriginRules::localhost_form(local_origin_scheme(context_), kAssetScheme)),
       .plugins = make_plugins(settings_.plugins),
       .executable_path = running_executable_path().value_or(""),
       // A toast's events arrive on a thread of the Windows Runtime; the assembly carries them
       // to this one.
       .present = [this](const std::string& webview, const std::string& token) {
         present_window(webview, token);
       }});
  if (!plugin_scripts) return std::unexpected(plugin_scripts.error());
  // One script per document: WebView2 has no isolated worlds for the transport to run in.
  document_scripts_ = to_wide(joined_scripts(document_scripts(
      document_script_settings(settings_.invocation_key, context_.app_definition.app.security),
      kBridgeTransportScript, *plugin_scripts)));
  downloads_ = std::make_unique<Downloads>(assembly_.download_notices());
  loader_ = WebView2Loader::load();
  return {};
}

std::expected<int, std::string> Win32Shell::run_event_loop() {
  if (ends_without_window_) return 0;
  win32::post_to_main_thread([owner = lease_.weak()] {
    Win32Shell* self = owner.get();
    if (self == nullptr) return;
    if (auto started =
            self->start(self->context_.app_definition.app.windows, self->settings_.startup_hook);
        !started) {
      self->fail_start({.message = started.error()});
    }
  });
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
    // A key of a window's menu bar acts as its item, and goes no further.
    if (menus_ && menus_->translate_accelerator(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (start_failure_) return std::unexpected(*start_failure_);
  return got < 0 ? 1 : static_cast<int>(message.wParam);
}

std::expected<std::unique_ptr<OpenWindow>, std::string> Win32Shell::create_window(
    const definition::WindowDefinition& definition) {
  const auto runtime = loader_ ? loader_->runtime_version() : std::nullopt;
  if (!runtime) {
    show_missing_runtime_dialog();
    return std::unexpected("the WebView2 Runtime was not found");
  }
  // A runtime older than the SDK's lacks interfaces the shell uses: as good as none.
  if (runtime_older_than(*runtime, kMinimumRuntimeVersion)) {
    show_missing_runtime_dialog();
    return std::unexpected("the WebView2 Runtime " + to_utf8(*runtime) + " is older than " +
                           to_utf8(kMinimumRuntimeVersion));
  }
  auto attributes = definition::webview_attributes(definition, local_origin_);
  if (!attributes) return std::unexpected(attributes.error());

  auto open = std::make_unique<OpenWindow>();
  OpenWindow* raw = open.get();
  const std::string label = definition.label;
  auto window =
      NativeWindow::create(definition, context_.default_window_icon,
                           WindowEvents{.resized =
                                            [raw](const RECT& client) {
                                              if (raw->view) raw->view->resize(client);
                                            },
                                        .focused =
                                            [raw] {
                                              if (raw->view) raw->view->focus();
                                            },
                                        .moved =
                                            [raw] {
                                              if (raw->view) raw->view->window_moved();
                                            },
                                        .destroyed = [this, label] { window_destroyed(label); }});
  if (!window) return std::unexpected(window.error());
  open->window = std::move(*window);

  const auto profile = definition::profile_folder(definition, context_.app_definition.identifier,
                                                  known_base_folders());
  open->view = std::make_unique<WebView>(WebViewSetup{
      .parent = open->window->handle(),
      .label = label,
      .product_name = context_.product_info.name,
      .attributes = std::move(*attributes),
      .scripts_enabled = !definition.javascript_disabled,
      .zoom_hotkeys_enabled = definition.zoom_hotkeys_enabled,
      .user_data_folder = profile ? profile->wstring() : std::wstring(),
      .browser_arguments = to_wide(definition::engine_command_line(definition)),
      .document_scripts = document_scripts_,
      .local_origin = local_origin_,
      .scope = window_scope(local_origin_),
      .assets = &context_.assets,
      .security = page_security(context_.app_definition.app.security),
      .bridge = &assembly_.bridge(),
      .downloads = downloads_.get(),
      .focus = definition.focus,
      .failed = [this](StartFailure failure) { fail_start(std::move(failure)); },
      .document_changed = [this, label] { assembly_.page_left(label); },
      .accelerator_key =
          [this, label](UINT key) {
            return menus_ ? menus_->accelerator_key(label, key) : std::function<void()>();
          },
  });
  if (HRESULT started = open->view->start(*loader_); FAILED(started)) {
    return std::unexpected("cannot create the web view (HRESULT " + hresult_text(started) + ")");
  }
  if (definition.visible) open->window->show(definition.focus);
  return open;
}

void Win32Shell::window_opened(const std::string& label, OpenWindow&) {
  assembly_.window_opened(label);
}

void Win32Shell::window_closing(const std::string& label, OpenWindow&) {
  assembly_.window_closed(label);
}

void Win32Shell::quit_event_loop() { PostQuitMessage(0); }

bool Win32Shell::on_main_thread() const { return win32::on_main_thread(); }

bool Win32Shell::post_to_main_thread(std::function<void()> task) {
  return win32::post_to_main_thread(std::move(task));
}

BackendResult<std::vector<Monitor>> Win32Shell::monitors() const { return display_monitors(); }

BackendResult<std::optional<Monitor>> Win32Shell::primary_monitor() const {
  return display_primary_monitor();
}

BackendResult<PixelPoint> Win32Shell::cursor_position() const { return display_cursor_position(); }

std::shared_ptr<ImageDecoder> Win32Shell::image_decoder() { return std::make_shared<WicDecoder>(); }

UserFolders Win32Shell::user_folders(const std::string& identifier) {
  return windows_user_folders(identifier);
}

std::shared_ptr<MenuPresenter> Win32Shell::menu_presenter(MenuActivation activated) {
  menus_ = std::make_shared<Win32MenuPresenter>(
      MenuWindows{.find = [this](const std::string& label) -> HWND {
                    const OpenWindow* open = find(label);
                    return open && open->window ? open->window->handle() : nullptr;
                  },
                  .page_origin = [this](const std::string& label) -> POINT {
                    const OpenWindow* open = find(label);
                    const auto page = open && open->view ? open->view->page_bounds() : std::nullopt;
                    return page ? POINT{page->left, page->top} : POINT{0, 0};
                  }},
      std::move(activated));
  return menus_;
}

// Also reached long after start-up, when a web view gives up on recreating its engine; that ends
// the whole application, not just one window.
void Win32Shell::fail_start(StartFailure failure) {
  if (start_failure_) return;  // the first failure is the one reported
  if (failure.runtime_missing) show_missing_runtime_dialog();
  start_failure_ = std::move(failure.message);
  PostQuitMessage(0);
}

void Win32Shell::start_toast_activator() {
  // The identity toasts are shown under, and the activator the notification centre calls for
  // them: registered at every start, so a copied-and-run executable has them as an installed one.
  const std::wstring identity = to_wide(context_.app_definition.identifier);
  SetCurrentProcessExplicitAppUserModelID(identity.c_str());
  if (const auto executable = executable_path()) {
    if (auto registered =
            register_toast_identity(identity, to_wide(context_.product_info.name), *executable);
        !registered) {
      log::warning("the notifications' identity could not be registered: " + registered.error());
    }
  }
  // A click in the notification centre: a toast of this run that the presenter still keeps
  // goes the way of its own Activated event (the page's click handler, then the window); any
  // other (an earlier run's toast, or a start by COM for one) only brings the window.
  // The activator calls on COM's threads while it is registered (this shell keeps it): the
  // presenter is thread-safe; the window is brought on the main thread, by the lease.
  auto started =
      ToastActivator::start([this, owner = lease_.weak()](std::wstring, std::wstring arguments) {
        const auto toasts =
            std::dynamic_pointer_cast<WinRtToastPresenter>(notification_presenter());
        if (toasts && toasts->activate(arguments)) return;
        run_on_main_thread([owner] {
          if (Win32Shell* self = owner.get()) self->present_window("", {});
        });
      });
  if (!started) {
    log::warning(started.error());
    return;
  }
  toast_activator_.emplace(std::move(*started));
}

void Win32Shell::bring_to_front(OpenWindow& open, const std::string&) {
  // Clicking a toast, or a later start that asked for this instance, hands this process the
  // right to take the foreground: Windows needs no token for it.
  if (open.window) open.window->bring_to_front();
}

}  // namespace velmo::shell::win32

namespace velmo::shell {

// The entry point for this platform: the sequence of building and looping is left to run_backend,
// which is given this shell as its type.
std::expected<int, RunFailure> run(AssemblySettings settings, LaunchContext context) {
  return run_backend<win32::Win32Shell>(std::move(settings), std::move(context));
}

}  // namespace velmo::shell
