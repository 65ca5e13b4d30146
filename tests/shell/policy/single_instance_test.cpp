// Whether a start runs, hands over to the running instance, or finds its profile in use.
#include "shell/policy/single_instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/shell/non_ascii_names.h"

namespace velmo::shell {
namespace {

// Sets each answer of the bus beside states of the profile lock. A running instance on the bus
// gives kHandedOver even where the lock could not be taken. Without one, only kHeldByAnother stops
// the start, and a lock that is merely kUnavailable does not.
TEST(SingleInstance, BusAndProfileLockDecideTheStart) {
  struct Case {
    BusClaim bus;
    ProfileLock lock;
    InstanceVerdict expected;
  };
  using enum InstanceVerdict;
  const Case cases[] = {
      {BusClaim::kPrimary, ProfileLock::kAcquired, kRun},
      {BusClaim::kPrimary, ProfileLock::kUnavailable, kRun},
      // Another session's instance on the same profile: the bus cannot see it, the lock does.
      {BusClaim::kPrimary, ProfileLock::kHeldByAnother, kInUse},
      {BusClaim::kRunningElsewhere, ProfileLock::kUnavailable, kHandedOver},
      {BusClaim::kRunningElsewhere, ProfileLock::kHeldByAnother, kHandedOver},
      {BusClaim::kNoBus, ProfileLock::kAcquired, kRun},
      {BusClaim::kNoBus, ProfileLock::kHeldByAnother, kInUse},
      {BusClaim::kNoBus, ProfileLock::kUnavailable, kRun},
  };
  for (const auto& c : cases) {
    // Scoped enums do not stream by themselves, so the casts let a failure name its row by two
    // numbers.
    EXPECT_EQ(decide_instance(c.bus, c.lock), c.expected)
        << static_cast<int>(c.bus) << "/" << static_cast<int>(c.lock);
  }
}

TEST(SingleInstance, MessageNamesTheProfileAndWhatToDo) {
  const auto no_bus = profile_in_use_message("Velmo Workspace", BusClaim::kNoBus, "/home/u/p");
  EXPECT_NE(no_bus.find("Velmo Workspace is already running with the profile /home/u/p"),
            std::string::npos);
  EXPECT_NE(no_bus.find("no session bus"), std::string::npos);
  const auto elsewhere = profile_in_use_message("V", BusClaim::kPrimary, "/p");
  EXPECT_NE(elsewhere.find("another desktop session"), std::string::npos);
}

// The sought text ends in ". " right after the name, so a name cut short or written in another
// encoding does not match.
TEST(SingleInstance, MessageWritesTheProfileInUtf8) {
  for (const NonAsciiName& name : kNonAsciiNames) {
    const auto message = profile_in_use_message("V", BusClaim::kNoBus, native(name));
    EXPECT_NE(message.find(std::string("with the profile ") + name.utf8 + ". "), std::string::npos)
        << message;
  }
#ifdef _WIN32
  // UTF-16 needs a low surrogate after 0xD800, so this name has no UTF-8 form.
  const std::filesystem::path no_text = std::wstring{L'p', wchar_t(0xD800)};  // lone surrogate
#else
  // The byte 0xff occurs in no UTF-8 sequence.
  const std::filesystem::path no_text = "p\xff";  // not UTF-8
#endif
  // Where the name cannot be written, fixed words take its place and the sentence still ends the
  // same way.
  EXPECT_NE(profile_in_use_message("V", BusClaim::kNoBus, no_text)
                .find("with the profile folder, whose name is no Unicode text. "),
            std::string::npos);
}

}  // namespace
}  // namespace velmo::shell
