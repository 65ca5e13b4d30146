// The calling document's origin as the engine knows it. A message's Source is the document's
// address, and a sandboxed document (an iframe's sandbox attribute, a CSP sandbox) served from
// an address has an opaque origin, not that address's: the engine's frame tree
// (DevTools protocol, Page.getFrameTree) reports each frame's security origin.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell::win32 {

// The origin of `address` when the frame tree shows that document (the top document, or the top
// document's only direct child frame named `frame_name` at that address) with that security
// origin; "null" otherwise: an opaque document, a document the tree does not show, a frame it
// cannot tell apart from another, or a tree that is no frame tree.
std::string engine_origin(const nlohmann::json& frame_tree,
                          const std::optional<std::string>& frame_name, std::string_view address);

// The origin of a document address the engine reports; "null" when it has none.
std::string address_origin(std::wstring_view address);

}  // namespace velmo::shell::win32
