/*
 * Works out which origin a calling document may be credited with, by matching its address, and a
 * frame name if there is one, against the engine's frame tree. engine_origin parses the address,
 * picks the one frame that can be meant, then compares the origin reported for that frame with the
 * address's own; a failure at any step ends in "null". address_origin uses no tree and reads the
 * origin from the address alone.
 */
#include "shell/win32/engine_origin.h"

#include "shell/win32/wide_text.h"
#include "support/url/url.h"

namespace velmo::shell::win32 {
namespace {

using Json = nlohmann::json;

// A missing key and a value that is not a string both read as empty text, so the comparisons below
// need no type checks.
std::string text_at(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::string engine_origin(const Json& frame_tree, const std::optional<std::string>& frame_name,
                          std::string_view address) {
  constexpr const char* kOpaque = "null";
  const auto parsed = url::parse(address);
  if (!parsed || parsed->origin() == kOpaque) return kOpaque;
  // The tree's addresses carry no fragment.
  const std::string without_fragment(address.substr(0, address.find('#')));
  if (!frame_tree.is_object()) return kOpaque;
  const auto tree = frame_tree.find("frameTree");
  if (tree == frame_tree.end() || !tree->is_object()) return kOpaque;

  const Json* shown = nullptr;
  if (!frame_name) {
    const auto top = tree->find("frame");
    if (top != tree->end() && top->is_object()) shown = &*top;
  } else {
    const auto children = tree->find("childFrames");
    if (children == tree->end() || !children->is_array()) return kOpaque;
    for (const Json& child : *children) {
      // A child that is no object gets end() here, so the next test skips it and the search goes
      // on.
      const auto frame = child.is_object() ? child.find("frame") : child.end();
      if (frame == child.end() || !frame->is_object()) continue;
      if (text_at(*frame, "name") != *frame_name || text_at(*frame, "url") != without_fragment) {
        continue;
      }
      if (shown != nullptr) return kOpaque;  // two frames alike: which one called is unknown
      shown = &*frame;
    }
  }
  if (shown == nullptr || text_at(*shown, "url") != without_fragment) return kOpaque;
  // A sandboxed document gets this far, as its address matches, but its reported origin differs
  // and the answer is "null".
  return text_at(*shown, "securityOrigin") == parsed->origin() ? parsed->origin() : kOpaque;
}

std::string address_origin(std::wstring_view address) {
  auto parsed = url::parse(to_utf8(address));
  return parsed ? parsed->origin() : std::string("null");
}

}  // namespace velmo::shell::win32
