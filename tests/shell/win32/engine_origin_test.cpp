/*
 * Checks which origin engine_origin reads from the engine's frame tree for a document. Each case
 * gives a tree, an optional frame name and an address, and expects either the origin or the text
 * "null". The origin comes out only where exactly one frame fits and the engine itself shows that
 * origin for it.
 */
#include "shell/win32/engine_origin.h"

#include <gtest/gtest.h>

namespace velmo::shell::win32 {
namespace {

using Json = nlohmann::json;

Json frame(const char* url, const char* origin, const char* name = nullptr) {
  Json described = {{"id", "f"}, {"url", url}, {"securityOrigin", origin}};
  // The key is left out for a frame without a name, as for the top document.
  if (name != nullptr) described["name"] = name;
  return described;
}

TEST(EngineOrigin, TheAddressOriginOnlyWhereTheEngineShowsIt) {
  constexpr const char* kLocal = "http://velmo.localhost";
  // One top document and four child frames. The panel and boxed frames share an address but not an
  // origin, while the twin frames are alike in everything.
  const Json tree = {
      {"frameTree",
       {{"frame", frame("http://velmo.localhost/", kLocal)},
        {"childFrames",
         Json::array({{{"frame", frame("http://velmo.localhost/a.html", kLocal, "panel")}},
                      {{"frame", frame("http://velmo.localhost/a.html", "null", "boxed")}},
                      {{"frame", frame("http://velmo.localhost/b.html", kLocal, "twin")}},
                      {{"frame", frame("http://velmo.localhost/b.html", kLocal, "twin")}}})}}}};
  struct Case {
    const char* what;
    Json tree;
    // Without a value, the top document is meant.
    std::optional<std::string> frame_name;
    const char* address;
    const char* expected;
  };
  // The twins would both give kLocal, yet the answer is "null", because name and address do not
  // tell which of them is meant. A fragment is no part of the comparison, so "/#x" still fits "/".
  const Case cases[] = {
      {"the top document", tree, std::nullopt, "http://velmo.localhost/", kLocal},
      {"the top document with a fragment", tree, std::nullopt, "http://velmo.localhost/#x", kLocal},
      {"a frame by name and address", tree, "panel", "http://velmo.localhost/a.html", kLocal},
      {"a sandboxed frame", tree, "boxed", "http://velmo.localhost/a.html", "null"},
      {"two frames alike", tree, "twin", "http://velmo.localhost/b.html", "null"},
      {"a frame the tree does not show", tree, "gone", "http://velmo.localhost/a.html", "null"},
      {"an address the top document no longer has", tree, std::nullopt,
       "http://velmo.localhost/other", "null"},
      {"an opaque address", tree, std::nullopt, "about:blank", "null"},
      {"no frame tree", Json::object(), std::nullopt, "http://velmo.localhost/", "null"},
      {"a tree of another shape", Json::array({1}), std::nullopt, "http://velmo.localhost/",
       "null"},
      {"an opaque top document",
       {{"frameTree", {{"frame", frame("http://velmo.localhost/", "null")}}}},
       std::nullopt,
       "http://velmo.localhost/",
       "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine_origin(c.tree, c.frame_name, c.address), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace velmo::shell::win32
