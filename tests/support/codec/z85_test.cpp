/*
 * Checks the Z85 codec against known answers from a JSON file, with a round trip over all byte
 * values, and with input that both directions must refuse. Encoding turns 4 bytes into 5
 * characters, so lengths matter on both sides.
 */
#include "support/codec/z85.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace velmo::support {
namespace {

// Reads two digits at a time: "0aff" becomes 0x0a, 0xff. An odd last digit is dropped, and stoi
// throws on a pair that does not start with a number.
std::vector<std::uint8_t> from_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(Z85Test, KnownAnswerVectorsEncodeAndDecode) {
  std::ifstream file(VELMO_TESTDATA_DIR "/z85/z85_vectors.json");
  ASSERT_TRUE(file) << "missing z85 vectors";
  const auto vectors = nlohmann::json::parse(file);
  // Without cases the loop would pass having compared nothing.
  ASSERT_FALSE(vectors["cases"].empty());
  for (const auto& vector : vectors["cases"]) {
    SCOPED_TRACE(vector["name"].get<std::string>());
    const auto bytes = from_hex(vector["hex"].get<std::string>());
    const auto text = vector["z85"].get<std::string>();
    EXPECT_EQ(z85_encode(bytes), text);
    EXPECT_EQ(z85_decode(text), bytes);
  }
}

TEST(Z85Test, EmptyInputIsEmptyText) {
  EXPECT_EQ(z85_encode({}), "");
  EXPECT_EQ(z85_decode(""), std::vector<std::uint8_t>{});
}

TEST(Z85Test, RoundTripsEveryByteValue) {
  std::vector<std::uint8_t> bytes(256);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(255 - i);
  const auto text = z85_encode(bytes);
  ASSERT_TRUE(text);
  // 256 bytes are 64 groups of 4, and 64 groups of 5 characters make 320.
  EXPECT_EQ(text->size(), 320u);
  EXPECT_EQ(z85_decode(*text), bytes);
}

TEST(Z85Test, RefusesMalformedInput) {
  // None of these sizes is a multiple of 4.
  for (std::size_t size : {1u, 3u, 5u, 17u}) {
    EXPECT_FALSE(z85_encode(std::vector<std::uint8_t>(size))) << size << " bytes";
  }
  struct Case {
    const char* name;
    std::string_view text;
  };
  // Apart from the first row, the lengths are multiples of 5, so the content itself must be
  // refused. "%nSc0" stands for 4294967295, the largest 32-bit value; "%nSc1" is one more and no
  // longer fits in four bytes.
  for (const Case& c :
       {Case{"length not a multiple of 5", "HelloW"},
        Case{"space outside the alphabet", "Hell World"},
        Case{"quote outside the alphabet", "\"0000"}, Case{"byte above ASCII", "0000\xff"},
        Case{"group above 2^32-1", "%nSc1"}}) {
    EXPECT_FALSE(z85_decode(c.text)) << c.name;
  }
}

}  // namespace
}  // namespace velmo::support
