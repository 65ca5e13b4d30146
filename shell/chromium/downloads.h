// Downloads on this backend. The browser never writes a download where a page (or the
// browser's own settings) would put it: by default every download is denied; when downloads
// are allowed, the browser writes each under its own id ("allowAndName") into a staging folder
// of the profile, and only the shell moves a finished file into the user's download folder,
// under the suggested name made safe (download_name.h) and never over an existing file.
// Browser.setDownloadBehavior with its events, Browser.downloadWillBegin / downloadProgress.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/chromium/devtools_session.h"

namespace velmo::shell::chromium {

// `profile` / "downloads": where the browser writes downloads before the shell moves them.
std::filesystem::path download_staging_folder(const std::filesystem::path& profile);

// Every download of the browser refused (the behaviour before any window allows them).
void deny_downloads(DevToolsSession& devtools, std::function<void(CommandResult)> done = nullptr);

// Moves `from` to the first free name for `name` in `folder` (free_download_path), never over a
// file that appears meanwhile. The path it was saved at, or the error.
std::expected<std::filesystem::path, std::string> move_download(const std::filesystem::path& from,
                                                                const std::filesystem::path& folder,
                                                                const std::string& name);

class Downloads {
 public:
  struct Started {
    std::string guid;
    std::string url;
    std::string frame_id;
    std::string name;  // the suggested name, made safe
  };
  struct Ended {
    std::string guid;
    std::string name;
    std::optional<std::filesystem::path> saved;  // none: cancelled, refused or not moved
    std::string problem;                         // why, when not saved
  };
  struct Rules {
    // Whether a download that begins may go on (the window's download gate); refused ones are
    // cancelled. None: every download goes on.
    std::function<bool(const Started&)> admit;
    std::function<void(const Ended&)> ended;
  };

  // `staging` must exist, be the profile's own and writable by the browser; `destination` is
  // the user's download folder.
  Downloads(DevToolsSession& devtools, std::filesystem::path staging,
            std::filesystem::path destination, Rules rules);
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // Browser.setDownloadBehavior allowAndName into the staging folder, with events.
  void allow(std::function<void(CommandResult)> done = nullptr);

 private:
  void began(const IncomingEvent& event);
  void progressed(const IncomingEvent& event);
  void end(const std::string& guid, std::optional<std::filesystem::path> saved,
           std::string problem);

  DevToolsSession& devtools_;
  std::filesystem::path staging_;
  std::filesystem::path destination_;
  Rules rules_;
  std::map<std::string, Started> transfers_;  // by guid, until they end
  std::vector<EventSubscription> subscriptions_;
};

}  // namespace velmo::shell::chromium
