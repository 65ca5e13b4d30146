/*
 * Turns the product constants into a ProductInfo; the version text alone can fail, and its parse
 * error is passed on unchanged.
 */
#include "definition/product.h"

namespace velmo::definition {

std::expected<ProductInfo, std::string> build_product_info() {
  auto version = support::SemanticVersion::parse(kVersionText);
  if (!version) return std::unexpected(version.error());
  return ProductInfo{
      .name = std::string(kProductName),
      .version = std::move(*version),
      .authors = kAuthors,
      .description = kDescription,
      .package_name = kPackageName,
  };
}

}  // namespace velmo::definition
