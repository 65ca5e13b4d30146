// The product's names and version, as the build gives them.
#include "definition/product.h"

#include <gtest/gtest.h>

namespace velmo::definition {
namespace {

TEST(ProductInfo, CarriesTheProductsNamesAndParsedVersion) {
  auto info = build_product_info();
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->name, "Velmo Workspace");
  EXPECT_EQ(info->version, (support::SemanticVersion{1, 0, 0, {}, {}}));
  EXPECT_EQ(info->version.to_string(), "1.0.0");
  EXPECT_EQ(info->authors, "Velmo");
  EXPECT_EQ(info->description, "Velmo \xE2\x80\x94 virtual workspace for remote teams");
  EXPECT_EQ(info->package_name, "velmo");
}

}  // namespace
}  // namespace velmo::definition
