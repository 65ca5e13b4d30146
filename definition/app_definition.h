// The configuration record of the application: identity, application, build, packaging
// and plug-in settings. Built once from constants, read-only afterwards.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "definition/window_definition.h"
#include "support/url/url.h"

namespace velmo::definition {

// One policy text, or sources per directive name.
using ContentSecurityPolicy =
    std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// A flag, or the directive names the shell must leave alone.
using PolicyModificationGuard = std::variant<bool, std::vector<std::string>>;

struct AssetProtocolSettings {
  bool enabled = false;
  std::vector<std::string> scope;  // paths the protocol may serve
};

struct BrownfieldPattern {};
struct IsolationPattern {
  std::filesystem::path folder;
};
using Pattern = std::variant<BrownfieldPattern, IsolationPattern>;

struct SecuritySettings {
  std::optional<ContentSecurityPolicy> csp;
  std::optional<ContentSecurityPolicy> dev_csp;
  bool freeze_prototype = false;
  PolicyModificationGuard modification_guard = false;
  AssetProtocolSettings asset_protocol;
  Pattern pattern = BrownfieldPattern{};
  std::vector<std::string> capabilities;  // capability identifiers
  std::optional<std::map<std::string, std::string>> response_headers;
};

struct TrayIconSettings {
  std::filesystem::path icon_path;
  std::optional<std::string> tooltip;
};

struct AppSettings {
  std::vector<WindowDefinition> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  bool macos_private_api = false;
  bool global_page_api = false;
  bool gtk_application_identity = false;
};

// Where the shell's own pages come from: an address, a folder, or a list of files.
using Frontend = std::variant<url::Url, std::filesystem::path, std::vector<std::filesystem::path>>;

struct BuildSettings {
  std::optional<url::Url> dev_address;
  std::optional<Frontend> frontend;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::vector<std::string> features;
};

// How a Windows installation provides the web-view engine. Only FixedRuntime, a folder
// beside the executable, changes anything at run time.
struct DownloadBootstrapper {
  bool silent = true;
};
struct EmbedBootstrapper {
  bool silent = true;
};
struct OfflineInstaller {
  bool silent = true;
};
struct FixedRuntime {
  std::filesystem::path folder;  // relative to the executable's directory
};
struct SkipInstall {};
using WebviewInstallMode = std::variant<DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller,
                                        FixedRuntime, SkipInstall>;

struct PackagingSettings {
  bool active = false;
  std::vector<std::string> icons;
  WebviewInstallMode webview_install_mode = DownloadBootstrapper{};
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
};

struct AppDefinition {
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;
  AppSettings app;
  BuildSettings build;
  PackagingSettings bundle;
  std::map<std::string, nlohmann::json> plugins;  // settings per plug-in name
};

inline constexpr std::string_view kDevAddressText = "http://localhost:3000/";
inline constexpr std::string_view kFrontendFolder = "../mobile-shell";

// The application's definition, its main window opening the login page of `host`.
// Fails only when a constant address does not parse (see must_succeed.h).
std::expected<AppDefinition, std::string> build_app_definition(std::string_view host);

// The same, for the service host chosen at build time.
std::expected<AppDefinition, std::string> build_app_definition();

}  // namespace velmo::definition
