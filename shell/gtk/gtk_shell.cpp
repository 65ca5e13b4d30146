#include "shell/gtk/gtk_shell.h"

#include <algorithm>
#include <chrono>

#include "definition/app_folders.h"
#include "definition/webview_attributes.h"
#include "definition/window_attributes.h"
#include "shell/bridge/document_scripts.h"
#include "shell/executable_path.h"
#include "shell/gtk/bridge_module_folder.h"
#include "shell/gtk/child_processes.h"
#include "shell/gtk/display.h"
#include "shell/gtk/image_decoder.h"
#include "shell/gtk/log_sink.h"
#include "shell/gtk/main_thread.h"
#include "shell/gtk/menu_presenter.h"
#include "shell/gtk/native_window.h"
#include "shell/gtk/network_proxy.h"
#include "shell/gtk/page_recovery.h"
#include "shell/gtk/page_scripts.h"
#include "shell/gtk/permission_request.h"
#include "shell/gtk/private_folder.h"
#include "shell/gtk/spell_checking.h"
#include "shell/gtk/test_start.h"
#include "shell/gtk/test_world_script.h"
#include "shell/gtk/user_folders.h"
#include "shell/gtk/web_view.h"
#include "shell/gtk/window_features.h"
#include "shell/gtk/window_layout.h"
#include "shell/gtk/window_navigation.h"
#include "shell/gtk/xdg_folders.h"
#include "shell/policy/page_security.h"
#include "shell/policy/page_settings.h"
#include "shell/run_backend.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {

// One window with its web view, what the window shows beside the page, and how it answers
// permission requests.
struct OpenWindow final : GtkWindowBackend, WebViewHandle {
  OpenWindow() = default;
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
  ~OpenWindow() override {
    // A window still open when the shell goes (a failed start) must not call it back.
    if (WEBKIT_IS_WEB_VIEW(view)) g_signal_handlers_disconnect_by_data(view, this);
    if (GTK_IS_WINDOW(window)) g_signal_handlers_disconnect_by_data(window, this);
  }
  void set_permission_handler(PermissionHandler handler) override {
    permission_handler = std::move(handler);
  }

  GtkShell* shell = nullptr;
  std::string label;
  std::unique_ptr<WindowLayout> layout;
  std::unique_ptr<WindowNavigation> navigation;
  std::unique_ptr<WindowFeatures> features;
  std::unique_ptr<PageRecovery> recovery;
  PermissionHandler permission_handler;  // none: the engine's own handling
};

namespace {

constexpr int kExitSuccess = 0;

// How long the engine may take to write its storage after the last window closed.
constexpr std::chrono::seconds kStorageFlushLimit{5};

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  const auto& window = *static_cast<OpenWindow*>(data);
  // The page on screen, not a destination that is still loading.
  const std::string& page = window.navigation->committed_page();
  if (window.permission_handler &&
      decide_permission_request(request, page, window.permission_handler)) {
    webkit_permission_request_allow(request);
    return TRUE;
  }
  // The engine has no prompt of its own: the window asks, where a browser would.
  return window.features->permissions().ask(request, page) ? TRUE : FALSE;
}

// Cookies and storage are readable by the user only. A folder that an absolute dataDirectory
// names may be shared on purpose, so only a missing one is created; the per-application
// folders are ours and are tightened when an earlier version left them open.
void make_session_folders_private(const definition::WindowDefinition& definition,
                                  const std::filesystem::path& profile,
                                  const std::filesystem::path& cache) {
  // A relative dataDirectory does not count as named, so its folder is tightened like the default
  // one.
  const bool named = definition.data_directory && definition.data_directory->is_absolute();
  for (const auto& [folder, existing] :
       {std::pair{profile, named ? ExistingFolder::kLeave : ExistingFolder::kTighten},
        std::pair{cache, ExistingFolder::kTighten}}) {
    // A failure is logged and no more: the other folder is still tried and the window still opens.
    if (auto made = make_private_folder(folder, existing); !made) {
      log::warning(made.error());
    }
  }
}

void on_window_destroy(GtkWidget*, gpointer data) {
  auto& window = *static_cast<OpenWindow*>(data);
  if (WEBKIT_IS_WEB_VIEW(window.view)) g_signal_handlers_disconnect_by_data(window.view, data);
  // window_destroyed() frees `window`; copy what outlives it.
  GtkShell* shell = window.shell;
  const std::string label = window.label;
  shell->window_destroyed(label);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  const auto& window = *static_cast<OpenWindow*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) window.shell->page_left(window.label);
}

void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  // The page died with its process: its channels, listeners and resources go with it.
  const auto& window = *static_cast<OpenWindow*>(data);
  window.shell->page_left(window.label);
}

}  // namespace

GtkShell::GtkShell(AssemblySettings settings, LaunchContext context)
    : settings_(std::move(settings)), context_(std::move(context)) {}

GtkShell::~GtkShell() {
  assembly_.close();
  forget_windows();
}

std::expected<void, std::string> GtkShell::build() {
  bind_main_thread();
  install_log_sink();
  // WM_CLASS and the Wayland app id: the desktop entry is named after the identifier.
  g_set_prgname(context_.app_definition.identifier.c_str());
  g_set_application_name(context_.product_info.name.c_str());
  prepare_rendering();  // first: the next line starts GDBus's worker thread
  InstanceClaim::connect_early();
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  if (!claim_instance()) return {};

  auto plugin_scripts =
      assembly_.build({.context = context_,
                       .invocation_key = settings_.invocation_key,
                       .local_origins = local_origin_rules(
                           context_.app_definition.build,
                           access::LocalOriginRules::custom_scheme_form(kAssetScheme)),
                       .plugins = make_plugins(settings_.plugins),
                       .executable_path = running_executable_path().value_or(""),
                       .present = [this](const std::string& webview, const std::string& token) {
                         present_window(webview, token);
                       }});
  if (!plugin_scripts) return std::unexpected(plugin_scripts.error());
  plugin_scripts_ = std::move(*plugin_scripts);

  call_receiver_ = std::make_unique<CallReceiver>(
      assembly_.bridge(), [this](WebKitUserContentManager* scripts) { return labels_of(scripts); });
  local_scheme_ = std::make_unique<LocalScheme>(
      context_.assets, page_security(context_.app_definition.app.security),
      [this](WebKitWebView* view) {
        std::string page;
        for_each_window([&](const std::string&, OpenWindow& window) {
          if (window.view == view) page = window.navigation->committed_page();
        });
        return page;
      });
  const auto& security = context_.app_definition.app.security;
  downloads_ = std::make_unique<Downloads>(
      Downloads::Window{.bar_of = [this](WebKitWebView* view) -> DownloadBar* {
                          DownloadBar* bar = nullptr;
                          for_each_window([&](const std::string&, OpenWindow& window) {
                            if (window.view == view) bar = &window.features->downloads();
                          });
                          return bar;
                        },
                        .page_of = [this](WebKitWebView* view) -> std::string {
                          std::string page;
                          for_each_window([&](const std::string&, OpenWindow& window) {
                            if (window.view == view) page = window.navigation->committed_page();
                          });
                          return page;
                        },
                        .scope = window_scope()},
      assembly_.download_notices());
  page_script_settings_ = document_script_settings(settings_.invocation_key, security);
  return {};
}

bool GtkShell::claim_instance() {
  const auto& windows = context_.app_definition.app.windows;
  const auto main = std::ranges::find_if(windows, [](const auto& window) { return window.create; });
  std::optional<std::filesystem::path> profile;
  if (main != windows.end() && !main->incognito) {
    profile =
        definition::profile_folder(*main, context_.app_definition.identifier, xdg_base_folders());
  }
  const auto verdict =
      instance_.claim(context_.app_definition.identifier, context_.product_info.name, profile,
                      [this] { show_first_window(context_.app_definition.app.windows); });
  ends_without_window_ = verdict != InstanceVerdict::kRun;
  return !ends_without_window_;
}

void GtkShell::bring_to_front(OpenWindow& open, const std::string& activation_token) {
  // The startup id carries the desktop's permission to take the focus (on X11 its timestamp,
  // on Wayland an activation token); present() then raises and focuses the window.
  if (!activation_token.empty()) gtk_window_set_startup_id(open.window, activation_token.c_str());
  gtk_window_present(open.window);
}

std::expected<int, std::string> GtkShell::run_event_loop() {
  if (ends_without_window_) return kExitSuccess;
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto& self = *static_cast<GtkShell*>(data);
        if (auto started =
                self.start(self.context_.app_definition.app.windows, self.settings_.startup_hook);
            !started) {
          self.start_failure_ = started.error();
          gtk_main_quit();
        }
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
  if (start_failure_) return std::unexpected(*start_failure_);
  shut_down();
  return kExitSuccess;
}

WebKitWebContext* GtkShell::web_context_for(const definition::WindowDefinition& definition) {
  const auto bases = xdg_base_folders();
  const auto& identifier = context_.app_definition.identifier;
  const auto profile = definition::profile_folder(definition, identifier, bases);
  const std::filesystem::path key = profile.value_or(std::filesystem::path());
  if (auto found = web_contexts_.find(key); found != web_contexts_.end())
    return found->second.get();

  GObjectPtr<WebKitWebsiteDataManager> data;
  if (definition.incognito) {
    data = adopt(webkit_website_data_manager_new_ephemeral());
  } else if (profile) {
    const auto cache = definition::app_folder(definition::FolderKind::Cache, identifier, bases);
    const std::string cache_path = cache ? cache->string() : (*profile / "cache").string();
    make_session_folders_private(definition, *profile, cache_path);
    data = adopt(WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", profile->c_str(),
                     "base-cache-directory", cache_path.c_str(), nullptr)));
    // Cookies on disk, so the workspace's sign-in survives a restart.
    const auto cookies = (*profile / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data.get()), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  auto context = adopt(data ? webkit_web_context_new_with_website_data_manager(data.get())
                            : webkit_web_context_new());
  apply_network_proxy(webkit_web_context_get_website_data_manager(context.get()),
                      definition.proxy_url);
  local_scheme_->register_on(context.get());
  downloads_->watch(context.get());
  apply_spell_checking(context.get());
  // The bridge's module, which sends each call with its frame's origin, runs in every web
  // process of the context; without it no command call arrives.
  webkit_web_context_set_web_extensions_directory(context.get(), bridge_module_folder().c_str());
  return web_contexts_.emplace(key, std::move(context)).first->second.get();
}

std::expected<std::unique_ptr<OpenWindow>, std::string> GtkShell::create_window(
    const definition::WindowDefinition& definition) {
  const auto window_attributes = definition::window_attributes(definition);
  auto webview_attributes = definition::webview_attributes(definition, kLocalOrigin);
  if (!webview_attributes) return std::unexpected(webview_attributes.error());

  auto open = std::make_unique<OpenWindow>();
  open->shell = this;
  open->label = definition.label;
  open->window = create_native_window(definition, window_attributes, context_.default_window_icon);
  const auto scripts = create_page_scripts(page_script_settings_, plugin_scripts_);
  open->view =
      create_web_view(web_context_for(definition), scripts.get(), definition, *webview_attributes);
  call_receiver_->attach(open->view);
  run_test_world_script(open->view);
  open->layout = std::make_unique<WindowLayout>(open->view);
  open->navigation = std::make_unique<WindowNavigation>(
      open->view, *open->layout, window_scope(),
      start_address(webview_attributes->first_address.href()), context_.product_info.name);
  gtk_container_add(GTK_CONTAINER(open->window), open->layout->widget());
  // The first navigation starts here, and the engine starts the page's web process while the
  // rest of the window is built: the engine reports the load, its prompts and downloads from
  // the main loop, once this function has returned, so every handler below is in place by then.
  open->navigation->load_home();
  open->features = std::make_unique<WindowFeatures>(
      open->window, open->view, *open->layout,
      ShortcutSettings{.devtools = webview_attributes->devtools,
                       .zoom_hotkeys = webview_attributes->zoom_hotkeys});
  open->recovery = std::make_unique<PageRecovery>(
      open->view, *open->layout,
      PageRecovery::Page{
          .committed = [navigation =
                            open->navigation.get()] { return navigation->committed_page(); },
          .load_own_page = [navigation = open->navigation.get()] { navigation->load_own_page(); },
          .dialogs = &open->navigation->dialogs()});
  open->navigation->set_grant_check(
      [features = open->features.get()] { return features->permissions().take_page_grant(); });
  downloads_->watch(open->view);
  watch_context_menus(open->view);
  g_signal_connect(open->view, "permission-request", G_CALLBACK(on_permission_request), open.get());
  g_signal_connect(open->window, "destroy", G_CALLBACK(on_window_destroy), open.get());

  gtk_widget_show(GTK_WIDGET(open->view));
  if (definition.visible) gtk_widget_show(GTK_WIDGET(open->window));
  if (definition.focus) gtk_widget_grab_focus(GTK_WIDGET(open->view));
  return open;
}

void GtkShell::window_opened(const std::string& label, OpenWindow& window) {
  g_signal_connect(window.view, "load-changed", G_CALLBACK(on_load_changed), &window);
  g_signal_connect(window.view, "web-process-terminated", G_CALLBACK(on_process_terminated),
                   &window);
  assembly_.window_opened(label);
}

void GtkShell::window_closing(const std::string& label, OpenWindow&) {
  assembly_.window_closed(label);
}

void GtkShell::quit_event_loop() { gtk_main_quit(); }

bool GtkShell::on_main_thread() const { return gtk::on_main_thread(); }

bool GtkShell::post_to_main_thread(std::function<void()> task) {
  gtk::run_on_main_thread(std::move(task));
  return true;
}

BackendResult<std::vector<Monitor>> GtkShell::monitors() const { return display_monitors(); }

BackendResult<std::optional<Monitor>> GtkShell::primary_monitor() const {
  return display_primary_monitor();
}

BackendResult<PixelPoint> GtkShell::cursor_position() const { return display_cursor_position(); }

std::shared_ptr<ImageDecoder> GtkShell::image_decoder() {
  return std::make_shared<PixbufDecoder>();
}

UserFolders GtkShell::user_folders(const std::string& identifier) {
  return linux_user_folders(identifier);
}

std::shared_ptr<MenuPresenter> GtkShell::menu_presenter(MenuActivation activated) {
  return std::make_shared<GtkMenuPresenter>(
      [this](std::string_view label) -> GtkWindowBackend* { return find(label); },
      std::move(activated));
}

std::optional<CallLabels> GtkShell::labels_of(WebKitUserContentManager* scripts) const {
  std::optional<CallLabels> labels;
  for_each_window([&](const std::string& label, const OpenWindow& window) {
    // Every window holds one web view, which bears the window's label.
    if (webkit_web_view_get_user_content_manager(window.view) == scripts) {
      labels = CallLabels{.window = label, .webview = label};
    }
  });
  return labels;
}

void GtkShell::shut_down() {
  assembly_.close();
  // Releasing the engine's contexts lets its network process write storage and end; the
  // process waits for that, or local storage written just before closing would be lost.
  web_contexts_.clear();
  wait_for_child_processes(kStorageFlushLimit);
}

}  // namespace velmo::shell::gtk

namespace velmo::shell {

std::expected<int, RunFailure> run(AssemblySettings settings, LaunchContext context) {
  return run_backend<gtk::GtkShell>(std::move(settings), std::move(context));
}

}  // namespace velmo::shell
