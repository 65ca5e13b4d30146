// The access table's edge cases, checked through the admission step of the command bridge.
#include "access/admission.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "access/resolve_table.h"

namespace velmo::access {
namespace {

// The key that admit_call expects in these tests. The wrong keys further down are close variants
// of it, so they must change along with it.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Built on first use and then shared by the tests in this process. If the table cannot be built,
// the failure is recorded in whichever test asked first, and the gate falls back to an empty table
// so that a reference can still be returned. ADD_FAILURE is used because the ASSERT macros cannot
// return from a lambda that yields a value.
PermissionGate& workspace_gate() {
  static PermissionGate gate = [] {
    auto table = build_workspace_table(build_permission_catalog(), "app.velmo.work");
    if (!table) ADD_FAILURE() << table.error();
    return PermissionGate(table ? std::move(*table) : ResolvedPermissionTable{});
  }();
  return gate;
}

// kCases copies these origins during its own initialisation, which follows declaration order
// within a file, so they have to stay above it.
const CallOrigin kLocal = LocalOrigin{};
CallOrigin remote(std::string url) { return RemoteOrigin{std::move(url)}; }
const CallOrigin kService = remote("https://app.velmo.work/login");

// What the admission step must decide, reduced to comparable text:
// "group <group>|<command> (<n> grants)", "app <identifier>", "refused <message>".
std::string outcome(const Admission& admission) {
  if (const auto* group = std::get_if<AdmittedGroupCall>(&admission)) {
    return "group " + group->group + "|" + group->command + " (" +
           std::to_string(group->grants.size()) + " grants)";
  }
  if (const auto* app = std::get_if<AdmittedAppCommand>(&admission))
    return "app " + app->identifier;
  if (const auto* refused = std::get_if<Refused>(&admission)) return "refused " + refused->message;
  // No row of kCases expects this text, because each sends the right key; an unexpected drop
  // therefore shows up as a failed comparison.
  return "dropped";
}

// The meaning is printed when a row fails. An empty origin stands for a call whose source could
// not be determined, which is a different case from a remote origin holding text that is no URL.
struct Case {
  const char* meaning;
  std::string_view identifier;
  std::optional<CallOrigin> origin;
  std::string_view window;
  std::string_view webview;
  std::string expected;
};

// Many rows change one thing from a call that is admitted, so a failure points at a single rule.
// The local plugin:window|title call from window and web view "main" gets one grant, while the
// same call from window "other" is refused, even with the web view still labelled "main". Names
// without the exact "plugin:" prefix count as application commands, admitted for local pages under
// any label tried here and refused for remote or unknown origins. The channel fetch is admitted
// with zero grants, as no table entry is behind it.
const Case kCases[] = {
    {"local page calls a core default command", "plugin:window|title", kLocal, "main", "main",
     "group window|title (1 grants)"},
    {"service page cannot call a core command", "plugin:window|title", kService, "main", "main",
     "refused Command plugin:window|title not allowed by ACL"},
    {"service page calls notify", "plugin:notification|notify", kService, "main", "main",
     "group notification|notify (1 grants)"},
    {"service page with query and fragment", "plugin:notification|notify",
     remote("https://app.velmo.work/rooms/42?tab=chat&x=1#message-7"), "main", "main",
     "group notification|notify (1 grants)"},
    {"service root without a path", "plugin:notification|notify", remote("https://app.velmo.work"),
     "main", "main", "group notification|notify (1 grants)"},
    {"local page calls notify", "plugin:notification|notify", kLocal, "main", "main",
     "group notification|notify (1 grants)"},
    {"service host over http", "plugin:notification|notify", remote("http://app.velmo.work/"),
     "main", "main", "refused Command plugin:notification|notify not allowed by ACL"},
    {"another host", "plugin:notification|notify", remote("https://evil.example/"), "main", "main",
     "refused Command plugin:notification|notify not allowed by ACL"},
    {"host that merely starts with the service host", "plugin:notification|notify",
     remote("https://app.velmo.work.evil.example/"), "main", "main",
     "refused Command plugin:notification|notify not allowed by ACL"},
    {"sub-domain of the service host", "plugin:notification|notify",
     remote("https://eu.app.velmo.work/"), "main", "main",
     "refused Command plugin:notification|notify not allowed by ACL"},
    {"another port", "plugin:notification|notify", remote("https://app.velmo.work:8443/"), "main",
     "main", "refused Command plugin:notification|notify not allowed by ACL"},
    {"remote URL that is no URL", "plugin:notification|notify", remote("not a url"), "main", "main",
     "refused Command plugin:notification|notify not allowed by ACL"},
    {"unserved notification command passes the table", "plugin:notification|permission_state",
     kService, "main", "main", "group notification|permission_state (1 grants)"},
    {"log command from a local page", "plugin:log|log", kLocal, "main", "main",
     "refused Command plugin:log|log not allowed by ACL"},
    {"log command from the service", "plugin:log|log", kService, "main", "main",
     "refused Command plugin:log|log not allowed by ACL"},
    {"capital letter in the group name", "plugin:Notification|notify", kService, "main", "main",
     "refused Command plugin:Notification|notify not allowed by ACL"},
    {"capital letter in the prefix", "Plugin:notification|notify", kLocal, "main", "main",
     "app Plugin:notification|notify"},
    {"another window and web view label", "plugin:window|title", kLocal, "other", "other",
     "refused Command plugin:window|title not allowed by ACL"},
    {"web view labelled main in another window", "plugin:window|title", kLocal, "other", "main",
     "refused Command plugin:window|title not allowed by ACL"},
    {"window label differing in case", "plugin:notification|notify", kService, "Main", "Main",
     "refused Command plugin:notification|notify not allowed by ACL"},
    {"window label with a suffix", "plugin:window|title", kLocal, "main2", "main2",
     "refused Command plugin:window|title not allowed by ACL"},
    {"tray command from a local page passes the table", "plugin:tray|set_title", kLocal, "main",
     "main", "group tray|set_title (1 grants)"},
    {"application command from a local page skips the table", "open_room", kLocal, "other", "other",
     "app open_room"},
    {"application command from a remote page", "open_room", kService, "main", "main",
     "refused Command open_room not allowed by ACL"},
    {"channel fetch from a remote page of any host", "plugin:__channel__|fetch",
     remote("https://evil.example/"), "other", "other", "group __channel__|fetch (0 grants)"},
    {"channel fetch from a local page", "plugin:__channel__|fetch", kLocal, "main", "main",
     "group __channel__|fetch (0 grants)"},
    {"other channel command is not excepted", "plugin:__channel__|push", kLocal, "main", "main",
     "refused Command plugin:__channel__|push not allowed by ACL"},
    {"prefix without a bar is looked up whole", "plugin:notification", kLocal, "main", "main",
     "refused Command plugin:notification not allowed by ACL"},
    {"extra pieces after the command are ignored for the split but not the lookup",
     "plugin:window|title|x", kLocal, "main", "main",
     "refused Command plugin:window|title|x not allowed by ACL"},
    {"no usable origin", "plugin:notification|notify", std::nullopt, "main", "main",
     "refused Command plugin:notification|notify not allowed by ACL"},
    {"no usable origin, application command", "open_room", std::nullopt, "main", "main",
     "refused Command open_room not allowed by ACL"},
};

TEST(AdmissionTest, EdgeCasesAgainstTheWorkspaceTable) {
  for (const Case& c : kCases) {
    // The first kKey is the expected key and the second is the one sent with the call. They agree
    // here, so the outcome depends on the identifier, labels and origin.
    const Admission admission =
        admit_call(workspace_gate(), kKey, {kKey, c.identifier, c.window, c.webview, c.origin});
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(outcome(admission), c.expected) << c.meaning;
  }
}

// The rows in kCases compare only the number of grants, and notify yields one for both local and
// service pages. This test checks which grant it was.
TEST(AdmissionTest, AdmittedCallCarriesTheGrantThatAdmittedIt) {
  const Admission admission = admit_call(
      workspace_gate(), kKey, {kKey, "plugin:notification|notify", "main", "main", kService});
  // If the call was not admitted, std::get throws and the test fails here. The reference points
  // into admission, which must stay alive below.
  const auto& admitted = std::get<AdmittedGroupCall>(admission);
  // Must be an ASSERT, because the next line indexes the first grant.
  ASSERT_EQ(admitted.grants.size(), 1u);
  const auto& remote = std::get<RemoteGrant>(admitted.grants[0].context);
  // The pattern is the host given to build_workspace_table, under https and with any path. That is
  // why the rows with http, a sub-domain or port 8443 are refused.
  EXPECT_EQ(remote.pattern_source, "https://app.velmo.work/*");
}

TEST(AdmissionTest, WrongKeyIsDroppedBeforeAnythingElse) {
  // Besides the empty key, these differ from kKey by the case of the last letter, by one character
  // missing and by one added, so a comparison that ignores case or checks only a prefix would be
  // caught.
  const std::string_view wrong_keys[] = {"", "0123456789abcdefghiJ", "0123456789abcdefghi",
                                         "0123456789abcdefghij0"};
  for (std::string_view wrong : wrong_keys) {
    // Even the channel fetch, which the table never refuses, is dropped.
    for (std::string_view identifier : {"plugin:window|title", "plugin:__channel__|fetch"}) {
      // With the right key both identifiers would be admitted from this window and origin, as
      // kCases shows, so the key alone accounts for the drop.
      const Admission admission =
          admit_call(workspace_gate(), kKey, {wrong, identifier, "main", "main", kLocal});
      const auto* dropped = std::get_if<Dropped>(&admission);
      // The pointer is null if the call was not dropped, so the test has to stop before reading
      // the log line.
      ASSERT_NE(dropped, nullptr) << wrong;
      EXPECT_NE(dropped->log_line.find("invocation key mismatch"), std::string::npos);
      EXPECT_EQ(dropped->log_line.find(kKey), std::string::npos) << "log names the key";
      // Searching for an empty string succeeds at position 0, so the check below would fail for
      // the empty key whatever the log said.
      if (!wrong.empty()) {
        EXPECT_EQ(dropped->log_line.find(wrong), std::string::npos) << "log names the sent key";
      }
      EXPECT_EQ(dropped->log_line.find('\n'), std::string::npos);
    }
  }
}

TEST(AdmissionTest, DropLogStaysOneLineForHostileIdentifiers) {
  // The text is 1016 characters long: 11 up to and including the newline, 1000 letters, then 5
  // with the carriage return and escape sequence. The newline comes before the long run, so a log
  // line that merely kept the front of the identifier would still contain it.
  const std::string identifier = "plugin:x|y\n" + std::string(1000, 'z') + "\r\x1b[2J";
  const Admission admission =
      admit_call(workspace_gate(), kKey, {"bad", identifier, "main", "main", kLocal});
  const std::string& line = std::get<Dropped>(admission).log_line;
  EXPECT_TRUE(
      std::ranges::none_of(line, [](char c) { return c == '\n' || c == '\r' || c == 0x1b; }));
  // The limit lies far below the identifier's 1016 characters, so the log line cannot hold it in
  // full.
  EXPECT_LT(line.size(), 300u);
}

// The refusal text takes the whole identifier with prefix and group, while the not-found text
// takes the bare command name. The rows of kCases spell out the refusal by hand, so a change of
// wording has to be made there too.
TEST(AdmissionTest, MessagesHaveTheExactTexts) {
  EXPECT_EQ(not_allowed_message("plugin:window|title"),
            "Command plugin:window|title not allowed by ACL");
  EXPECT_EQ(not_found_message("permission_state"), "Command permission_state not found");
}

}  // namespace
}  // namespace velmo::access
