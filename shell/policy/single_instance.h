// One running instance per user: a second start hands over to the first and ends.
#pragma once

#include <filesystem>
#include <string>

namespace velmo::shell {

// What the desktop's session bus said when the application asked for its unique name.
enum class BusClaim {
  kPrimary,           // the name is ours: this process is the running instance
  kRunningElsewhere,  // another process holds the name and was asked to show its window
  kNoBus,             // no session bus: uniqueness rests on the profile lock alone
};

// The lock file in the profile folder, which the engine's storage there depends on.
enum class ProfileLock {
  kAcquired,
  kHeldByAnother,  // another process works on this profile
  kUnavailable,    // no profile folder, or the lock file cannot be made
};

enum class InstanceVerdict {
  kRun,         // open the window
  kHandedOver,  // the running instance shows its window; this start ends with status 0
  kInUse,       // the profile is in use and no running window can be raised; ends with 0
};

// The profile is locked only when the bus did not hand over already; a lock that cannot be
// made does not keep the user from their workspace.
InstanceVerdict decide_instance(BusClaim bus, ProfileLock lock);

// Why a start ended without a window, for standard error: the product, the profile folder
// and what the user can do.
std::string profile_in_use_message(std::string_view product_name, BusClaim bus,
                                   const std::filesystem::path& profile);

}  // namespace velmo::shell
