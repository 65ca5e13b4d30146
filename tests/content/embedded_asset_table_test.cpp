/*
 * Checks that a table of Brotli-compressed assets finds an entry by its exact key and returns the
 * decompressed bytes, or none when the key is unknown or the stream is broken. The tables are
 * built from an AssetStore, which owns the keys and streams and is therefore declared before the
 * table in each test.
 */
#include "content/embedded_asset_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/content/brotli_fixture.h"

namespace velmo::content {
namespace {

using testing_support::AssetStore;
using testing_support::brotli_compress;
using testing_support::text_of;

TEST(EmbeddedAssetTableTest, LooksUpWholeKeysOnly) {
  AssetStore store;
  store.add("/index.html", "<p>page");
  const EmbeddedAssetTable table(store.assets());

  ASSERT_TRUE(table.get("/index.html"));
  EXPECT_EQ(text_of(*table.get("/index.html")), "<p>page");
  for (const std::string_view key :
       {"index.html", "/INDEX.HTML", "/index.htm", "/index.html/", ""}) {
    EXPECT_FALSE(table.get(key)) << key;
  }
}

TEST(EmbeddedAssetTableTest, DecompressesStreamsLargerThanItsBuffers) {
  // Incompressible text, so both the stream and the output span many 4,096-byte buffers.
  std::mt19937 random(7);
  std::string text(200'000, ' ');
  for (char& c : text) c = static_cast<char>('!' + random() % 90);
  AssetStore store;
  store.add("/big.txt", text);
  // Guards the premise: with 90 equally likely characters, about 6.5 bits each, the stream should
  // stay near 160,000 bytes.
  ASSERT_GT(store.assets()[0].brotli.size(), 3 * 4096u);
  const EmbeddedAssetTable table(store.assets());

  const auto bytes = table.get("/big.txt");

  ASSERT_TRUE(bytes);
  EXPECT_EQ(text_of(*bytes), text);
}

// Brotli carries no checksum, so only streams the decoder rejects or that end early count.
TEST(EmbeddedAssetTableTest, BrokenStreamsGiveNone) {
  std::vector<std::uint8_t> truncated = brotli_compress(std::string(10'000, 'x') + "end");
  // Without its last byte the stream ends before the decoder reaches its end mark.
  truncated.pop_back();

  AssetStore store;
  store.add_raw("/empty", {});
  store.add_raw("/garbage", {0xFF, 0xFF, 0xFF, 0xFF});
  store.add_raw("/truncated", truncated);
  const EmbeddedAssetTable table(store.assets());

  for (const auto& asset : store.assets()) EXPECT_FALSE(table.get(asset.key)) << asset.key;
}

}  // namespace
}  // namespace velmo::content
