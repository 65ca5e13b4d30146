// A backend of the tests' own for the groups that ask the platform: one window, "main", that
// records what it was asked to do; two monitors; everything else the platform lacks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/backend.h"

namespace velmo::shell {

// Each monitor is 1920 by 1080 at the top edge, and its work area is 40 pixels shorter at the
// bottom. With x at 0 and 1920, two of them stand side by side without a gap.
inline Monitor monitor(std::string name, std::int64_t x, double scale) {
  return Monitor{.name = std::move(name),
                 .area = {.position = {x, 0}, .size = {1920, 1080}},
                 .work_area = {.position = {x, 0}, .size = {1920, 1040}},
                 .scale_factor = scale};
}

// Queries give fixed answers, and actions that succeed leave their name in done. Some members
// answer unsupported() or failed() instead, so that both kinds of refusal can be tested.
class TestWindow final : public WindowBackend {
 public:
  BackendResult<std::string> title() const override { return std::string("Velmo Workspace"); }
  BackendResult<double> scale_factor() const override { return 1.5; }
  // The sizes and positions fit together: an outer frame of 1290 by 840 at (5, 0) around an inner
  // area of 1280 by 800 at (10, 40) leaves 5 pixels left and right, 40 above and none below.
  BackendResult<PixelSize> inner_size() const override { return PixelSize{1280, 800}; }
  BackendResult<PixelPoint> inner_position() const override { return PixelPoint{10, 40}; }
  BackendResult<PixelSize> outer_size() const override { return PixelSize{1290, 840}; }
  BackendResult<PixelPoint> outer_position() const override { return PixelPoint{5, 0}; }
  BackendResult<WindowState> state() const override { return state_; }
  BackendResult<Theme> theme() const override { return Theme::kDark; }
  BackendResult<std::optional<Monitor>> current_monitor() const override {
    // A success that holds no monitor, which differs from an unsupported query.
    return std::optional<Monitor>();
  }
  BackendResult<void> toggle_maximize() override { return did("toggle_maximize"); }
  BackendResult<void> minimize() override { return did("minimize"); }
  BackendResult<void> toggle_fullscreen() override { return unsupported(); }
  BackendResult<void> close() override { return did("close"); }
  BackendResult<PixelPoint> webview_position() const override { return PixelPoint{0, 24}; }
  BackendResult<PixelSize> webview_size() const override { return unsupported(); }
  BackendResult<void> toggle_devtools() override {
    return failed("the developer tools are switched off for this web view");
  }
  BackendResult<void> run_edit_command(EditCommand command) override {
    // Only the copy command is told apart; the others are all recorded as "edit".
    return did(command == EditCommand::kCopy ? "copy" : "edit");
  }

  BackendResult<void> did(std::string what) {
    done.push_back(std::move(what));
    return {};
  }
  WindowState state_{.resizable = false, .visible = true};
  // Kept in call order, so a test can check the sequence too.
  std::vector<std::string> done;
};

// Everything runs at once on the test's thread, which stands for the main thread.
class TestBackend final : public Backend {
 public:
  bool run_on_main_thread(std::function<void()> task) override {
    // The task has finished before this returns, so results can be checked at once. A caller must
    // not hold a lock that the task takes as well.
    task();
    return true;
  }
  WindowBackend* find_window(std::string_view label) override {
    const auto found = windows.find(std::string(label));
    // The pointer leads into the map and stays valid until that entry is erased; adding other
    // windows does not move it.
    return found == windows.end() ? nullptr : &found->second;
  }
  std::vector<std::string> window_labels() const override {
    // The labels come out sorted, as the map keeps its keys, not in the order of insertion.
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows) labels.push_back(label);
    return labels;
  }
  BackendResult<std::vector<Monitor>> monitors() const override {
    return std::vector{monitor("left", 0, 1), monitor("right", 1920, 2)};
  }
  BackendResult<std::optional<Monitor>> primary_monitor() const override {
    // Built with the same values as the first entry of monitors(); keep the two alike.
    return std::optional(monitor("left", 0, 1));
  }
  BackendResult<PixelPoint> cursor_position() const override { return unsupported(); }
  std::shared_ptr<ImageDecoder> image_decoder() override { return nullptr; }
  UserFolders user_folders(const std::string&) override { return {}; }
  std::shared_ptr<MenuPresenter> menu_presenter(MenuActivation) override { return nullptr; }
  std::shared_ptr<notify::NotificationPresenter> notification_presenter() override {
    return nullptr;
  }

  std::map<std::string, TestWindow> windows{{"main", {}}};
};

}  // namespace velmo::shell
