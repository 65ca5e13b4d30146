// Product identity (the head of the AppDefinition) and ProductInfo.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "definition/version.h"
#include "support/semver/semantic_version.h"

namespace velmo::definition {

inline constexpr std::string_view kProductName = "Velmo Workspace";
// Names the per-application folders, the web-view profile and the notification sender.
inline constexpr std::string_view kApplicationIdentifier = "com.dorvane.velmo";

inline constexpr std::string_view kAuthors = "Velmo";
inline constexpr std::string_view kDescription = "Velmo \u2014 virtual workspace for remote teams";
inline constexpr std::string_view kPackageName = "velmo";

struct ProductInfo {
  std::string name;
  support::SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

// Parses the version text; an error here means a malformed constant (see must_succeed.h).
std::expected<ProductInfo, std::string> build_product_info();

}  // namespace velmo::definition
