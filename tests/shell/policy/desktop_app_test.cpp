// What a desktop application window decides by itself: the one instance, its shortcuts,
// download names and the permission question.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "shell/policy/download_gate.h"
#include "shell/policy/download_name.h"
#include "shell/policy/permission_prompt.h"
#include "shell/policy/shortcuts.h"
#include "shell/policy/single_instance.h"
#include "tests/shell/non_ascii_names.h"

namespace velmo::shell {
namespace {

// The session bus has the first word: an instance running there gets the start handed over,
// whatever the lock says. Otherwise only a lock held by another process stops the start.
TEST(SingleInstance, BusAndProfileLockDecideTheStart) {
  struct Case {
    BusClaim bus;
    ProfileLock lock;
    InstanceVerdict expected;
  };
  using enum InstanceVerdict;
  // A lock that is unavailable does not stop the start, because it proves nothing about another
  // instance.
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
    EXPECT_EQ(decide_instance(c.bus, c.lock), c.expected)
        << static_cast<int>(c.bus) << "/" << static_cast<int>(c.lock);
  }
}

// The opening is the same for both claims, but the reason differs: without a bus the start could
// not be handed over, and with one the other instance must be in another desktop session.
TEST(SingleInstance, MessageNamesTheProfileAndWhatToDo) {
  const auto no_bus = profile_in_use_message("Velmo Workspace", BusClaim::kNoBus, "/home/u/p");
  EXPECT_NE(no_bus.find("Velmo Workspace is already running with the profile /home/u/p"),
            std::string::npos);
  EXPECT_NE(no_bus.find("no session bus"), std::string::npos);
  const auto elsewhere = profile_in_use_message("V", BusClaim::kPrimary, "/p");
  EXPECT_NE(elsewhere.find("another desktop session"), std::string::npos);
}

TEST(SingleInstance, MessageWritesTheProfileInUtf8) {
  for (const NonAsciiName& name : kNonAsciiNames) {
    // native() gives the path in the system's own form, and the message must hold the UTF-8 form,
    // complete up to the full stop.
    const auto message = profile_in_use_message("V", BusClaim::kNoBus, native(name));
    EXPECT_NE(message.find(std::string("with the profile ") + name.utf8 + ". "), std::string::npos)
        << message;
  }
#ifdef _WIN32
  const std::filesystem::path no_text = std::wstring{L'p', wchar_t(0xD800)};  // lone surrogate
#else
  const std::filesystem::path no_text = "p\xff";  // not UTF-8
#endif
  // A name that cannot be written as UTF-8 is replaced by a phrase as a whole, so the message
  // itself stays valid text.
  EXPECT_NE(profile_in_use_message("V", BusClaim::kNoBus, no_text)
                .find("with the profile folder, whose name is no Unicode text. "),
            std::string::npos);
}

// Modifiers must match exactly: Ctrl+R reloads, but Ctrl+Shift+R does not. Plus is the exception
// and may come with Shift.
TEST(Shortcuts, KeysAndTheirCommands) {
  struct Case {
    KeyPress press;
    ShortcutSettings settings;
    std::optional<WindowCommand> expected;
  };
  using enum WindowCommand;
  // Each setting is also tried alone, so that a key tied to one of them cannot be switched on by
  // the other.
  constexpr ShortcutSettings kNone{};
  constexpr ShortcutSettings kDevtools{.devtools = true};
  constexpr ShortcutSettings kZoom{.zoom_hotkeys = true};
  constexpr ShortcutSettings kBoth{.devtools = true, .zoom_hotkeys = true};
  // The flags after the key are control, alt and shift. A press that gives no command is left to
  // the page.
  const Case cases[] = {
      {{Key::kF5}, kNone, kReload},
      {{Key::kR, true}, kNone, kReload},
      {{Key::kR}, kNone, std::nullopt},  // typing "r" is typing
      {{Key::kR, true, false, true}, kNone, std::nullopt},
      {{Key::kF5, true}, kNone, std::nullopt},
      {{Key::kLeft, false, true}, kNone, kBack},
      {{Key::kRight, false, true}, kNone, kForward},
      {{Key::kLeft}, kNone, std::nullopt},  // the caret's key
      {{Key::kLeft, true, true}, kNone, std::nullopt},
      {{Key::kPlus, true}, kZoom, kZoomIn},
      {{Key::kPlus, true, false, true}, kZoom, kZoomIn},  // plus is shifted on many layouts
      {{Key::kEqual, true}, kZoom, kZoomIn},
      {{Key::kMinus, true}, kZoom, kZoomOut},
      {{Key::kZero, true}, kBoth, kZoomReset},
      {{Key::kZero, true, true}, kZoom, std::nullopt},
      {{Key::kPlus}, kZoom, std::nullopt},
      // Without zoom hotkeys (the main window) the zoom keys stay with the page.
      {{Key::kPlus, true}, kNone, std::nullopt},
      {{Key::kPlus, true, false, true}, kDevtools, std::nullopt},
      {{Key::kEqual, true}, kNone, std::nullopt},
      {{Key::kMinus, true}, kDevtools, std::nullopt},
      {{Key::kZero, true}, kNone, std::nullopt},
      {{Key::kF, true}, kNone, kFind},
      {{Key::kP, true}, kNone, kPrint},
      {{Key::kP, true, false, true}, kNone, std::nullopt},
      {{Key::kI, true, false, true}, kDevtools, kDevTools},
      {{Key::kI, true, false, true}, kNone, std::nullopt},
      {{Key::kI, true, false, true}, kZoom, std::nullopt},
      {{Key::kI, true}, kBoth, std::nullopt},
      {{Key::kOther, true}, kBoth, std::nullopt},
  };
  for (const auto& c : cases) {
    // The whole press and both settings are printed on failure, since many rows differ in a single
    // flag.
    EXPECT_EQ(shortcut_command(c.press, c.settings), c.expected)
        << static_cast<int>(c.press.key) << " ctrl " << c.press.control << " alt " << c.press.alt
        << " shift " << c.press.shift << " devtools " << c.settings.devtools << " zoom "
        << c.settings.zoom_hotkeys;
  }
}

// A step goes to the nearest level beyond the current one, even if the current one is not on the
// list: 1.17 lies between 1.1 and 1.25, so zooming in gives 1.25 and zooming out 1.1.
TEST(Shortcuts, ZoomStepsStopAtTheEndsAndResetToOne) {
  struct Case {
    double level;
    WindowCommand command;
    double expected;
  };
  using enum WindowCommand;
  // The ends are 0.3 and 3.0. At an end a further step changes nothing, and a level outside the
  // range comes back to the nearer end: 9.0 goes to 3.0 on zooming out, 0.1 to 0.3 on zooming in.
  const Case cases[] = {
      {1.0, kZoomIn, 1.1},    {1.1, kZoomIn, 1.25},  {1.0, kZoomOut, 0.9},
      {0.9, kZoomOut, 0.8},   {3.0, kZoomIn, 3.0},   {0.3, kZoomOut, 0.3},
      {1.17, kZoomIn, 1.25},  {1.17, kZoomOut, 1.1}, {1.1000001, kZoomIn, 1.25},
      {2.5, kZoomReset, 1.0}, {9.0, kZoomOut, 3.0},  {0.1, kZoomIn, 0.3},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zoom_step(c.level, c.command), c.expected) << c.level;
  }
}

TEST(Shortcuts, TableNamesEveryCommandOnce) {
  std::set<std::string_view> keys;
  // insert() reports false for text that is already in the set, so a repeated row fails here by
  // name.
  for (const auto& row : shortcut_table()) EXPECT_TRUE(keys.insert(row.keys).second) << row.keys;
  // One row for each command the cases above can give, from reload to the developer tools; a new
  // command changes this count.
  EXPECT_EQ(keys.size(), 9U);
}

// The last part of the path is kept, with either slash as separator, and then cleaned. In
// "../../.bashrc" that part is ".bashrc", and its leading dot goes too, so the file is not hidden.
TEST(DownloadName, SuggestedNamesMadeSafe) {
  struct Case {
    std::string_view suggested;
    std::string_view expected;
  };
  // Control characters become underscores, and dots and spaces at the end are dropped. If nothing
  // is left, as for "..." or "dir/", the name is "download".
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"C:\\Users\\x\\evil.exe", "evil.exe"},
      {"/etc/passwd", "passwd"},
      {"a\nb\tc.txt", "a_b_c.txt"},
      {"...", "download"},
      {"", "download"},
      {"dir/", "download"},
      {"notes. ", "notes"},
      {"Übersicht 2026.xlsx", "Übersicht 2026.xlsx"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_download_name(c.suggested), c.expected);
}

// The limit these rows show is 240 bytes, not characters, with the extension counted in. For the
// first one, 118 two-byte characters and ".pdf" make 236 + 4 = 240.
TEST(DownloadName, LongNamesAreShortenedBeforeTheExtension) {
  // Counts characters, not bytes: repeat("é", 200) is 400 bytes long.
  const auto repeat = [](std::string_view part, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += part;
    return text;
  };
  struct Case {
    const char* meaning;
    std::string suggested;
    std::string expected;
  };
  // A character that does not fit is dropped whole: after "a", 59 four-byte characters reach 237
  // bytes and a 60th would reach 241. Trimming comes after the cut, so 239 letters and a space end
  // as 239 letters. A tail of 20 letters is too long for an extension and is cut like the rest:
  // 230 + 1 + 9 = 240.
  const Case cases[] = {
      {"two-byte characters stay whole", repeat("é", 200) + ".pdf", repeat("é", 118) + ".pdf"},
      {"four-byte characters stay whole", "a" + repeat("😀", 70), "a" + repeat("😀", 59)},
      {"the cut leaves no trailing space", repeat("a", 239) + " " + repeat("b", 20),
       repeat("a", 239)},
      {"the cut leaves no trailing dots before the extension",
       repeat("a", 233) + ". ." + repeat("b", 30) + ".txt", repeat("a", 233) + ".txt"},
      // Continuation bytes without a leading byte are no UTF-8: the cut may fall among them,
      // but never runs back to the start and leaves only the extension.
      {"invalid UTF-8 keeps its stem", std::string(300, '\x80') + ".pdf",
       std::string(236, '\x80') + ".pdf"},
      {"a long tail after the dot is no extension", repeat("a", 230) + "." + repeat("b", 20),
       repeat("a", 230) + "." + repeat("b", 9)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(safe_download_name(c.suggested), c.expected) << c.meaning;
    // A finished name put through again must not change, so cleaning twice does no harm.
    EXPECT_EQ(safe_download_name(c.expected), c.expected) << c.meaning << " (safe stays)";
  }
}

// Windows reserves device names whatever extension follows, so the part before the first dot
// decides, in any case and without its trailing spaces: "com1.tar.gz" and "aux .txt" get an
// underscore in front. "console" and "com10" merely begin like one and stay.
TEST(DownloadName, WindowsFileNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"report.pdf", "report.pdf"},
      {"notes:secret.txt", "notes_secret.txt"},  // a colon names a hidden stream
      {"a<b>c|d?e*f\"g.txt", "a_b_c_d_e_f_g.txt"},
      {"CON", "_CON"},
      {"nul.txt", "_nul.txt"},
      {"com1.tar.gz", "_com1.tar.gz"},
      {"Lpt9", "_Lpt9"},
      {"aux .txt", "_aux .txt"},
      {"console.txt", "console.txt"},
      {"com10.txt", "com10.txt"},
      {"Übersicht.xlsx", "Übersicht.xlsx"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(windows_file_name(name), expected) << name;
    // The underscore in front must itself be enough, or a second pass would add another.
    EXPECT_EQ(windows_file_name(expected), expected) << expected << " (safe stays)";
  }
}

TEST(DownloadName, NumberedNames) {
  struct Case {
    std::string_view name;
    unsigned n;
    std::string_view expected;
  };
  // Zero means the plain name. The number goes before the last extension only, and a dot at the
  // very start begins no extension, so ".profile" gets its number at the end.
  const Case cases[] = {
      {"report.pdf", 0, "report.pdf"},       {"report.pdf", 1, "report (1).pdf"},
      {"report.pdf", 12, "report (12).pdf"}, {"archive.tar.gz", 1, "archive.tar (1).gz"},
      {"README", 2, "README (2)"},           {".profile", 1, ".profile (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.n), c.expected);
}

TEST(DownloadName, FirstFreeNameNeverAnExistingOne) {
  // These paths stand in for the disk; the search asks only the function it is given, so no file
  // is needed.
  const std::set<std::filesystem::path> existing{"/d/a.txt", "/d/a (1).txt", "/d/a (3).txt"};
  const auto taken = [&](const std::filesystem::path& p) { return existing.contains(p); };
  EXPECT_EQ(free_download_path("/d", "b.txt", taken), std::filesystem::path("/d/b.txt"));
  // Numbers are tried upwards from the plain name, and the first gap wins: "a.txt" and "a (1).txt"
  // exist, so the answer is "a (2).txt", although 3 is taken as well.
  EXPECT_EQ(free_download_path("/d", "a.txt", taken), std::filesystem::path("/d/a (2).txt"));
  // With a limit of 2 only the plain name and number 1 are tried. Both exist, so there is no
  // answer rather than a path that would overwrite a file.
  EXPECT_EQ(free_download_path("/d", "a.txt", taken, 2), std::nullopt);
  // UTF-8 names stay UTF-8 on every system.
  EXPECT_TRUE(free_download_path("/d", "Übersicht.pdf", taken)->filename().u8string() ==
              u8"Übersicht.pdf");
}

TEST(DownloadName, ShownNamesAreShortAndHideNothing) {
  // An invisible or direction-changing character becomes one underscore, however many bytes it
  // has, while invalid UTF-8 gives one for each bad byte: after "bad_(" the three bytes give
  // three. A long name loses its middle and keeps its end, so the extension stays in view: 26
  // characters, the ellipsis and 13 more make 40.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"report.pdf", "report.pdf"},
      {"invoice\u202Efdp.exe", "invoice_fdp.exe"},          // right-to-left override
      {"a\u200Bb\u2066c\xEF\xBB\xBF.txt", "a_b_c_.txt"},  // zero-width, isolate, BOM
      {"bad\xC3(\xFF\xC0\x80.bin", "bad_(___.bin"},       // invalid, overlong UTF-8
      {"Überweisung.pdf", "Überweisung.pdf"},
      {"a-very-long-name-that-a-hostile-page-chose-to-fill-the-toast.pdf",
       "a-very-long-name-that-a-ho…the-toast.pdf"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(shown_download_name(name), shown) << name;
  // 39 one-byte characters and the ellipsis, whose size in bytes is added apart because it takes
  // more than one.
  EXPECT_EQ(shown_download_name(std::string(1000, 'x') + ".exe").size(),
            39 + std::string_view("…").size());
}

TEST(DownloadGate, APageOfAnotherOriginNeedsAClickAndAsksForMore) {
  struct Case {
    DownloadRequest request;
    DownloadVerdict verdict;
  };
  using enum DownloadVerdict;
  // Fields left out keep their defaults. A page in scope may download without limit. Outside the
  // scope a click allows the first download, a later one brings up a question, and while that
  // question is open further ones are refused, so questions cannot pile up.
  const Case cases[] = {
      {{.in_scope = true}, kAllow},
      {{.in_scope = true, .earlier = 300}, kAllow},
      {{.in_scope = false, .gesture = false}, kRefuse},
      {{.in_scope = false, .gesture = true}, kAllow},
      {{.in_scope = false, .gesture = true, .earlier = 1}, kAsk},
      {{.in_scope = false, .gesture = false, .earlier = 1}, kRefuse},
      {{.in_scope = false, .gesture = true, .earlier = 1, .question_open = true}, kRefuse},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The rows have no text of their own, so the index tells which one failed.
    EXPECT_EQ(decide_download(cases[i].request), cases[i].verdict) << "case " << i;
  }
}

TEST(PermissionPrompt, QuestionNamesTheOriginAndEveryKind) {
  struct Case {
    std::vector<PermissionKind> kinds;
    std::string_view expected;
  };
  using enum PermissionKind;
  // The order in the question is fixed, not the order of the request: microphone and camera read
  // as "camera and microphone". Those two share one verb, and the other kinds each bring their
  // own. An empty list still gives a full sentence, the same as kOther.
  const Case cases[] = {
      {{kCamera}, "example.com wants to use your camera"},
      {{kMicrophone, kCamera}, "example.com wants to use your camera and microphone"},
      {{kScreenCapture}, "example.com wants to share your screen"},
      {{kGeolocation}, "example.com wants to know your location"},
      {{kNotifications}, "example.com wants to show notifications"},
      {{kOther}, "example.com wants to use a feature of this computer"},
      {{}, "example.com wants to use a feature of this computer"},
      {{kScreenCapture, kMicrophone, kGeolocation},
       "example.com wants to share your screen, use your microphone and know your location"},
  };
  for (const auto& c : cases) EXPECT_EQ(permission_question("example.com", c.kinds), c.expected);
  // If an embedded page may be the one asking, the question must not blame the page's origin
  // alone.
  EXPECT_EQ(permission_question("example.com", std::vector{kCamera}, Asker::kPageOrEmbedded),
            "example.com or a page it embeds wants to use your camera");
}

TEST(PermissionPrompt, TakesAnswersOnlyAfterASecondInView) {
  using std::chrono::milliseconds;
  // The bound is inclusive: 999 ms is too early, 1000 ms is enough. The delay keeps a click or key
  // meant for the page from answering a prompt that has just appeared.
  const std::pair<milliseconds, bool> cases[] = {
      {milliseconds(0), false}, {milliseconds(32), false}, {milliseconds(999), false},
      {milliseconds(1000), true}, {milliseconds(5000), true}};
  for (const auto& [visible, takes] : cases) {
    EXPECT_EQ(prompt_takes_answers(visible), takes) << visible.count() << " ms";
  }
}

// Only a key that meets both conditions, armed and focused, is left to act. With either one
// missing the delay starts over, so someone typing steadily cannot answer by accident.
TEST(PermissionPrompt, AKeyActsOnlyOnTheArmedPromptWithTheFocusAndElseWaitsAgain) {
  struct Case {
    const char* what;
    bool armed;
    bool focus;
    bool restarts;
  };
  const Case cases[] = {
      {"a key in the page before the prompt is armed", false, false, true},
      {"a key in the page once it is armed (Alt+A hammered in a game)", true, false, true},
      {"Tab inside the prompt before it is armed", false, true, true},
      {"Enter on the armed prompt's focused button", true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_restarts_arm_delay(c.armed, c.focus), c.restarts) << c.what;
  }
}

TEST(PermissionPrompt, OnlyTheWindowsOwnPagesKeepAGrant) {
  // The page's origin is compared with these two, so its path makes no difference. A sign-in page
  // shown in the same window is outside both, and so is an empty address.
  const WindowScope scope{.service_origin = "https://work.example",
                          .local_origin = "velmo://localhost"};
  const std::pair<const char*, bool> cases[] = {
      {"https://work.example/app", true},  {"velmo://localhost/index.html", true},
      {"https://127.0.0.1:8443/x", false}, {"https://sso.example/login", false},
      {"", false},
  };
  for (const auto& [page, outlives] : cases) {
    EXPECT_EQ(grant_outlives_page(page, scope), outlives) << page;
  }
}

TEST(PermissionPrompt, NeverAppearsUnderThePointer) {
  // A prompt 40 px high covers the page's top 40 px above it; 88 px are kept clear.
  struct Case {
    std::optional<double> pointer_y;
    PromptPlace place;
  };
  // The clear zone is the prompt's 40 px and 48 px more. At 87.9 the pointer is still inside, so
  // the prompt goes below; at 88.0 it may go above, which is also the place when no pointer is
  // known.
  const Case cases[] = {
      {std::nullopt, PromptPlace::kAbove}, {0.0, PromptPlace::kBelow},
      {20.0, PromptPlace::kBelow},         {87.9, PromptPlace::kBelow},
      {88.0, PromptPlace::kAbove},         {600.0, PromptPlace::kAbove},
  };
  for (const auto& c : cases) {
    // The -1 is only printed for a row without a pointer; the call itself gets the empty value.
    EXPECT_EQ(prompt_place(c.pointer_y, 40), c.place) << c.pointer_y.value_or(-1);
  }
}

}  // namespace
}  // namespace velmo::shell
