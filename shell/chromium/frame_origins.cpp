#include "shell/chromium/frame_origins.h"

#include <string_view>

namespace velmo::shell::chromium {
namespace {

const std::string* text_at(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

}  // namespace

void FrameOrigins::navigated(const std::string& session, const nlohmann::json& params) {
  const auto frame = params.find("frame");
  if (frame == params.end() || !frame->is_object()) return;
  const auto* id = text_at(*frame, "id");
  const auto* origin = text_at(*frame, "securityOrigin");
  const auto* address = text_at(*frame, "url");
  if (!id || id->empty() || !origin || !address) return;
  // A main frame has no parent; a frame of another process's page is that target's main
  // frame in its own session, but has a parent there too.
  const bool main_frame = !frame->contains("parentId");
  frames_.insert_or_assign(*id, FrameRecord{session, *origin, *address, main_frame});
}

void FrameOrigins::detached(const std::string& session, const nlohmann::json& params) {
  const auto* id = text_at(params, "frameId");
  if (!id) return;
  const auto found = frames_.find(*id);
  if (found != frames_.end() && found->second.session == session) frames_.erase(found);
}

void FrameOrigins::session_gone(const std::string& session) {
  std::erase_if(frames_, [&](const auto& entry) { return entry.second.session == session; });
}

void FrameOrigins::target_info(const nlohmann::json& info) {
  const auto* id = text_at(info, "targetId");
  const auto* type = text_at(info, "type");
  if (!id || id->empty() || !type || *type != "page") return;
  PageTarget page;
  if (const auto* opener = text_at(info, "openerId"); opener && !opener->empty()) {
    page.opener = *opener;
  }
  // The opener is known from the target's creation on; a later report without it does not
  // make an opened page one of the shell's own.
  auto [entry, added] = pages_.try_emplace(*id, page);
  if (!added && page.opener) entry->second.opener = page.opener;
}

void FrameOrigins::target_gone(const std::string& target_id) { pages_.erase(target_id); }

const FrameRecord* FrameOrigins::frame(const std::string& frame_id) const {
  const auto found = frames_.find(frame_id);
  return found == frames_.end() ? nullptr : &found->second;
}

const PageTarget* FrameOrigins::page(const std::string& target_id) const {
  const auto found = pages_.find(target_id);
  return found == pages_.end() ? nullptr : &found->second;
}

}  // namespace velmo::shell::chromium
