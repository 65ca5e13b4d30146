/*
 * Has the browser write each download into the staging folder under its id, then moves a finished
 * file to the destination under its safe name. allow() switches this on. A begin event enters the
 * download in a table or cancels it; a progress event that tells of an end looks the entry up,
 * moves the file if there is one, and passes the outcome to the `ended` rule. A progress event
 * without an entry is dropped, so the object has to be subscribed before a download begins.
 * Entries leave the table in one function, which keeps an outcome from being told twice.
 */
#include "shell/chromium/downloads.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "shell/chromium/devtools_methods.h"
#include "shell/policy/download_name.h"
#include "shell/policy/log_address.h"
#include "support/log/log.h"

namespace velmo::shell::chromium {
namespace {

// A missing key and a value of another type both give the empty text, so callers have one case to
// check: an event without a guid ends up with "", which plain_guid refuses.
std::string text_of(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The browser names each file by its download's id: a text of its own, checked anyway before
// it becomes a path.
bool plain_guid(std::string_view guid) {
  // Neither a dot nor a slash is allowed below, so "../x" fails at its first character and an
  // accepted id stays a single name inside the staging folder.
  if (guid.empty() || guid.size() > 64) return false;
  for (const char c : guid) {
    const bool allowed =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path download_staging_folder(const std::filesystem::path& profile) {
  return profile / "downloads";
}

void deny_downloads(DevToolsSession& devtools, std::function<void(CommandResult)> done) {
  // With its events, so that a refused download is still told (as cancelled).
  devtools.send(devtools::experimental::kBrowserSetDownloadBehavior,
                {{"behavior", "deny"}, {"eventsEnabled", true}},
                [done = std::move(done)](CommandResult result) {
                  // `done` may be null, as it is by default, and calling an empty std::function
                  // would throw.
                  if (done) done(std::move(result));
                });
}

std::expected<std::filesystem::path, std::string> move_download(const std::filesystem::path& from,
                                                                const std::filesystem::path& folder,
                                                                const std::string& name) {
  // A file can appear between the choice of a free name and the move: the move itself refuses
  // to replace one, and the next free name is tried.
  for (unsigned attempt = 0; attempt < 8; ++attempt) {
    // symlink_status looks at the link itself, so a dangling link counts as a taken name. A status
    // that cannot be read counts as free, which leaves the error for the move to report.
    const auto target = free_download_path(folder, name, [](const std::filesystem::path& path) {
      std::error_code error;
      return std::filesystem::exists(std::filesystem::symlink_status(path, error));
    });
    if (!target) return std::unexpected("no free name for " + name + " in the download folder");
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) {
      return *target;
    }
    // The name was taken after the check. The next turn asks again and now sees that file; the
    // bound of eight turns keeps a busy folder from holding the loop forever.
    if (errno == EEXIST) continue;
    if (errno != EXDEV)
      return std::unexpected(std::string("moving the download: ") + std::strerror(errno));
    // Another file system: copied (never over a file), then the staged file removed.
    std::error_code error;
    // With copy_options::none an existing target is an error, so file_exists here plays the part
    // EEXIST plays for the rename.
    if (!std::filesystem::copy_file(from, *target, std::filesystem::copy_options::none, error)) {
      if (error == std::errc::file_exists) continue;
      return std::unexpected("copying the download: " + error.message());
    }
    // The copy is complete by now, so a failed removal does not change the result: the saved path
    // is still returned.
    std::filesystem::remove(from, error);
    return *target;
  }
  return std::unexpected("the download folder kept changing");
}

Downloads::Downloads(DevToolsSession& devtools, std::filesystem::path staging,
                     std::filesystem::path destination, Rules rules)
    : devtools_(devtools),
      staging_(std::move(staging)),
      destination_(std::move(destination)),
      rules_(std::move(rules)) {
  // The handlers capture `this`. The subscriptions are the last member and so are destroyed first,
  // while the table and the rules the handlers use still exist.
  subscriptions_.push_back(
      devtools_.on_event(std::string(devtools::experimental::kBrowserDownloadWillBegin),
                         [this](const IncomingEvent& event) { began(event); }));
  subscriptions_.push_back(
      devtools_.on_event(std::string(devtools::experimental::kBrowserDownloadProgress),
                         [this](const IncomingEvent& event) { progressed(event); }));
}

void Downloads::allow(std::function<void(CommandResult)> done) {
  devtools_.send(
      devtools::experimental::kBrowserSetDownloadBehavior,
      {{"behavior", "allowAndName"}, {"downloadPath", staging_.string()}, {"eventsEnabled", true}},
      [done = std::move(done)](CommandResult result) {
        if (done) done(std::move(result));
      });
}

void Downloads::began(const IncomingEvent& event) {
  // Aggregate initialisation by position: all four fields are strings, so a changed order here or
  // in Started would still compile and mix them up.
  Started started{text_of(event.params, "guid"), text_of(event.params, "url"),
                  text_of(event.params, "frameId"),
                  safe_download_name(text_of(event.params, "suggestedFilename"))};
  if (!plain_guid(started.guid)) {
    log::warning("a download with an unexpected id was ignored");
    return;
  }
  // A copy, since `started` is moved into the table below while the id is still needed as the key
  // and for end().
  const std::string guid = started.guid;
  if (rules_.admit && !rules_.admit(started)) {
    devtools_.send(devtools::experimental::kBrowserCancelDownload, {{"guid", guid}}, nullptr);
    // A refused download gets an entry too, because end() takes the name from it and reports
    // nothing without one. end() removes it at once, so a later "canceled" event for this id finds
    // nothing.
    transfers_.emplace(guid, std::move(started));
    return end(guid, std::nullopt, "refused");
  }
  log::info("download of " + started.name + " from " + address_for_log(started.url) + " begins");
  // emplace leaves an existing entry alone: a second begin event with the same id does not change
  // the name the first one set.
  transfers_.emplace(guid, std::move(started));
}

void Downloads::progressed(const IncomingEvent& event) {
  const std::string guid = text_of(event.params, "guid");
  const std::string state = text_of(event.params, "state");
  const auto transfer = transfers_.find(guid);
  if (transfer == transfers_.end()) return;  // refused, or ended already
  if (state == "canceled") return end(guid, std::nullopt, "cancelled");
  // Any other state leaves the entry in place, to wait for the event that ends it.
  if (state != "completed") return;
  // The id becomes a path only after the lookup has found it, and began() enters no id that
  // plain_guid refused.
  auto saved = move_download(staging_ / guid, destination_, transfer->second.name);
  if (!saved) {
    log::warning("download of " + transfer->second.name + " not saved: " + saved.error());
    std::error_code error;
    // The entry goes with the end() below, so no later event would reach this staged file; it is
    // removed now, and the error code keeps a failure from throwing.
    std::filesystem::remove(staging_ / guid, error);
    return end(guid, std::nullopt, saved.error());
  }
  log::info("download saved as " + saved->filename().string());
  end(guid, *saved, {});
}

void Downloads::end(const std::string& guid, std::optional<std::filesystem::path> saved,
                    std::string problem) {
  const auto transfer = transfers_.find(guid);
  if (transfer == transfers_.end()) return;
  Ended ended{guid, transfer->second.name, std::move(saved), std::move(problem)};
  // `ended` already holds copies of what the rule needs, since this makes `transfer` invalid.
  // Erasing before the rule runs means that the rule sees the download as over.
  transfers_.erase(transfer);
  if (rules_.ended) rules_.ended(ended);
}

}  // namespace velmo::shell::chromium
