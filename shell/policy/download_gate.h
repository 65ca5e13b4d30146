// Whether a page's download may start. The window's own pages download freely, as they use the
// camera or notifications. A page outside the window's scope could otherwise fill the user's
// download folder without a click: its first download needs a click or key press of the user,
// each later one asks the user, and while that question is open its further downloads are
// refused rather than queued. Each download it starts uses up one gesture.
#pragma once

#include <cstddef>

namespace velmo::shell {

enum class DownloadVerdict { kAllow, kAsk, kRefuse };

struct DownloadRequest {
  bool in_scope = false;           // the page's last committed address is the window's
  bool gesture = false;            // the user pressed a key or button it has not used yet
  std::size_t earlier = 0;         // downloads the page started before
  bool question_open = false;      // the user is being asked about one of its downloads
};

DownloadVerdict decide_download(const DownloadRequest& request);

}  // namespace velmo::shell
