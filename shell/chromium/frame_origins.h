// The committed origin and address of every frame the browser has reported, and which targets
// are pages and who opened them. Fetch.requestPaused names only the requesting frame (and, for a
// page's own document, the page's target, whose id is its main frame's); which document asked
// comes from here, as the browser reported it in Page.frameNavigated of the frame's target
// session. Nothing a page could set enters this table. Pure: fed the events' params.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velmo::shell::chromium {

struct FrameRecord {
  std::string session;  // the target session that reported the commit
  std::string origin;   // the frame's securityOrigin ("https://host", "://" or "null" when opaque)
  std::string address;  // the committed document's address
  bool main_frame = false;
};

struct PageTarget {
  // The target of the page that opened this one (window.open, target=_blank); none for a page
  // the shell created.
  std::optional<std::string> opener;
};

class FrameOrigins {
 public:
  // Page.frameNavigated / Page.frameDetached in `session`. A frame that moves to another
  // process is detached there ("swap") after, or before, the new process reports it: only
  // the session that reported the frame removes it. Malformed params change nothing.
  void navigated(const std::string& session, const nlohmann::json& params);
  void detached(const std::string& session, const nlohmann::json& params);
  // The target session went away: every frame it reported with it.
  void session_gone(const std::string& session);

  // Target.targetCreated / targetInfoChanged / attachedToTarget (their targetInfo), and
  // Target.targetDestroyed. Only targets of type "page" are kept.
  void target_info(const nlohmann::json& info);
  void target_gone(const std::string& target_id);

  const FrameRecord* frame(const std::string& frame_id) const;
  const PageTarget* page(const std::string& target_id) const;

 private:
  std::map<std::string, FrameRecord> frames_;
  std::map<std::string, PageTarget> pages_;
};

}  // namespace velmo::shell::chromium
