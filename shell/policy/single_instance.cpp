/*
 * Combines the answers of the session bus and the profile lock into one verdict, and words the
 * message for a profile in use.
 */
#include "shell/policy/single_instance.h"

#include "support/path_text/path_text.h"

namespace velmo::shell {

InstanceVerdict decide_instance(BusClaim bus, ProfileLock lock) {
  // The bus goes first: after a handover the lock's state no longer matters.
  if (bus == BusClaim::kRunningElsewhere) return InstanceVerdict::kHandedOver;
  if (lock == ProfileLock::kHeldByAnother) return InstanceVerdict::kInUse;
  return InstanceVerdict::kRun;
}

std::string profile_in_use_message(std::string_view product_name, BusClaim bus,
                                   const std::filesystem::path& profile) {
  const auto folder = support::utf8_text(profile);
  std::string message = std::string(product_name) + " is already running with the profile " +
                        folder.value_or("folder, whose name is no Unicode text") + ". ";
  // Otherwise the bus was reachable but no instance answered on it, so the lock's holder is taken
  // to be in another session.
  if (bus == BusClaim::kNoBus) {
    message +=
        "There is no session bus, so its window cannot be brought to the front: "
        "switch to that window instead.";
  } else {
    message += "It runs in another desktop session; close it there first.";
  }
  return message;
}

}  // namespace velmo::shell
