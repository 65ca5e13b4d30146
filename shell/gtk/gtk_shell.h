// The Linux window shell: GTK windows, each with one WebKit web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definition/window_definition.h"
#include "shell/groups/shell_assembly.h"
#include "shell/gtk/call_receiver.h"
#include "shell/gtk/downloads.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/instance_claim.h"
#include "shell/gtk/local_scheme.h"
#include "shell/gtk/page_scripts.h"
#include "shell/shell.h"
#include "shell/shell_skeleton.h"

namespace velmo::shell::gtk {

struct OpenWindow;

class GtkShell final : public ShellSkeleton<OpenWindow> {
 public:
  GtkShell(AssemblySettings settings, LaunchContext context);
  ~GtkShell() override;

  // Display, command groups, plug-ins; an error means the application cannot run.
  std::expected<void, std::string> build();
  // Opens the windows at the loop's first turn, runs until the last window is gone, lets the
  // engine write its storage, and returns the exit status; the error when start-up failed.
  std::expected<int, std::string> run_event_loop();

  const LaunchContext& context() const override { return context_; }
  std::string local_origin() const override { return kLocalOrigin; }

  // The backend contract's display and platform services.
  BackendResult<std::vector<Monitor>> monitors() const override;
  BackendResult<std::optional<Monitor>> primary_monitor() const override;
  BackendResult<PixelPoint> cursor_position() const override;
  std::shared_ptr<ImageDecoder> image_decoder() override;
  UserFolders user_folders(const std::string& identifier) override;
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation activated) override;

  // Forgets a window the user closed; the last one ends the event loop.
  using ShellSkeleton::window_destroyed;
  // A window's web view committed another page, or its web process ended.
  void page_left(const std::string& label) { assembly_.page_left(label); }

 private:
  // The skeleton's primitives.
  bool on_main_thread() const override;
  bool post_to_main_thread(std::function<void()> task) override;
  std::expected<std::unique_ptr<OpenWindow>, std::string> create_window(
      const definition::WindowDefinition& definition) override;
  void window_opened(const std::string& label, OpenWindow& window) override;
  void window_closing(const std::string& label, OpenWindow& window) override;
  void quit_event_loop() override;
  void bring_to_front(OpenWindow& window, const std::string& activation_token) override;

  // False when another instance takes over or the profile is in use: the run ends with 0.
  bool claim_instance();
  WebKitWebContext* web_context_for(const definition::WindowDefinition& definition);
  std::optional<CallLabels> labels_of(WebKitUserContentManager* scripts) const;
  void shut_down();

  AssemblySettings settings_;
  LaunchContext context_;
  InstanceClaim instance_;
  bool ends_without_window_ = false;
  // Bridge, groups, plug-ins; the plug-in host is closed before the windows go.
  ShellAssembly assembly_{*this};
  // Before the engine's contexts and the windows: it outlives the signals they send it.
  std::unique_ptr<Downloads> downloads_;
  std::unique_ptr<CallReceiver> call_receiver_;
  std::unique_ptr<LocalScheme> local_scheme_;
  // Each web view gets a content manager of its own, by which the bridge knows the caller.
  PageScriptSettings page_script_settings_;
  std::vector<std::string> plugin_scripts_;
  // One engine context per profile folder (an empty path: the engine's default profile).
  std::map<std::filesystem::path, GObjectPtr<WebKitWebContext>> web_contexts_;
  std::optional<std::string> start_failure_;
};

}  // namespace velmo::shell::gtk
