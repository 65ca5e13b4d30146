/*
 * Checks path handling at two levels: free functions that split, join, normalize and resolve path
 * text, and a command group that answers such operations by name with JSON arguments. The group
 * tests fill a UserFolders by hand, build a PathGroup from it and compare the answer or error text
 * of a call. Tables of literal POSIX paths are skipped on Windows. The cases on non-ASCII names
 * and broken text run on both hosts, because they build their paths from a root and separator
 * picked at compile time.
 */
#include "shell/groups/path_group.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/policy/path_rules.h"
#include "tests/shell/groups/group_call.h"
#include "tests/shell/non_ascii_names.h"

namespace velmo::shell {
namespace {

// One input with its four expected answers. The first three are taken from the raw text, not the
// normalized one, which is why a row can expect the dirname "/home//ana/./x/.." beside a tidy
// normalized path.
struct PathCase {
  const char* path;
  const char* basename;
  const char* dirname;
  const char* extname;
  const char* normalized;
};

TEST(PathRules, TakePathsApartByTheHostsRules) {
#ifdef _WIN32
  // The cases are a POSIX host's; Windows's separators and drive rules need their own table.
  GTEST_SKIP() << "POSIX path cases; no Windows table yet";
#endif
  // Trailing separators do not count towards the last name: "/home/ana/" has the basename "ana"
  // and the dirname "/home". A leading dot opens a name, not an extension, so ".bashrc" has none,
  // while "name." has ".". Empty text has an empty basename, yet its dirname and normalized form
  // are ".".
  const PathCase cases[] = {
      {"/home/ana/file.txt", "file.txt", "/home/ana", ".txt", "/home/ana/file.txt"},
      {"/home/ana/", "ana", "/home", "", "/home/ana"},
      {"/home//ana/./x/../y.tar.gz", "y.tar.gz", "/home//ana/./x/..", ".gz", "/home/ana/y.tar.gz"},
      {"file", "file", ".", "", "file"},
      {".bashrc", ".bashrc", ".", "", ".bashrc"},
      {"name.", "name.", ".", ".", "name."},
      {"/", "", "/", "", "/"},
      {"", "", ".", "", "."},
      {"a/..", "..", "a", "", "."},
      {"../up", "up", "..", "", "../up"},
      {"/..", "..", "/", "", "/"},
      {"//", "", "/", "", "/"},
      {"///", "", "/", "", "/"},
      {"//a//", "a", "/", "", "/a"},
  };
  // The rows share these lines, so each check prints its input on failure, and EXPECT lets the
  // remaining rows run after a mismatch.
  for (const auto& c : cases) {
    EXPECT_EQ(path_basename(c.path), c.basename) << c.path;
    EXPECT_EQ(path_dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(path_extname(c.path), c.extname) << c.path;
    EXPECT_EQ(path_normalize(c.path), c.normalized) << c.path;
  }
  EXPECT_EQ(path_basename("/a/b.html", ".html"), "b");
  EXPECT_EQ(path_basename("/a/.html", ".html"), ".html");  // the whole name stays
  EXPECT_EQ(path_is_absolute("/a"), true);
  EXPECT_EQ(path_is_absolute("a/b"), false);
}

TEST(PathRules, JoinKeepsGoingAndResolveStartsOver) {
#ifdef _WIN32
  // The cases are a POSIX host's; Windows's separators and drive rules need their own table.
  GTEST_SKIP() << "POSIX path cases; no Windows table yet";
#endif
  // The parts form "/a/b/../c/d.txt" before normalizing: ".." cancels "b", and the empty part adds
  // nothing.
  EXPECT_EQ(path_join({"/a", "b/", "../c", "", "d.txt"}), "/a/c/d.txt");
  EXPECT_EQ(path_join({"/a", "/b"}), "/a/b");
  EXPECT_EQ(path_join({}), ".");
  // Resolving reads "x" under "/work", then drops both at the absolute "/b"; "c/.." cancels itself
  // and leaves "/b". Joining, as in "/a" with "/b" above, keeps what came before.
  EXPECT_EQ(path_resolve({"x", "/b", "c/.."}, "/work"), "/b");
  EXPECT_EQ(path_resolve({"x", "y"}, "/work"), "/work/x/y");
  EXPECT_EQ(path_resolve({}, "/work"), "/work");
  // A part of separators only starts over at the root, written once.
  EXPECT_EQ(path_resolve({"x", "///", "a"}, "/work"), "/a");
  EXPECT_EQ(path_resolve({"//"}, "/work"), "/");
  EXPECT_EQ(path_join({"//", "a"}), "/a");
}

TEST(PathGroup, ResolvesTheUsualFolders) {
#ifdef _WIN32
  // The folders and answers are a POSIX host's; Windows's need their own table.
  GTEST_SKIP() << "POSIX folder cases; no Windows table yet";
#endif
  // No video folder is set, which the error case for "video" below relies on.
  UserFolders folders;
  folders.bases = {.configuration = "/h/.config",
                   .data = "/h/.local/share",
                   .local_data = "/h/.local/share",
                   .cache = "/h/.cache"};
  folders.identifier = "com.example.app";
  folders.home = "/h";
  folders.download = "/h/Downloads";
  PathGroup group(folders);
  // The app names add the identifier to a base folder, and appLog adds one more step:
  // "/h/.local/share", then "com.example.app", then "logs".
  const std::pair<const char*, const char*> known[] = {
      {"home", "/h"},
      {"download", "/h/Downloads"},
      {"config", "/h/.config"},
      {"appConfig", "/h/.config/com.example.app"},
      {"appCache", "/h/.cache/com.example.app"},
      {"appLog", "/h/.local/share/com.example.app/logs"},
      {"localData", "/h/.local/share"},
  };
  for (const auto& [name, path] : known) {
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", name}}), Json(path)) << name;
  }
  EXPECT_EQ(call(group, "resolve_directory", {{"directory", "appData"}, {"path", "db/x.sqlite"}}),
            Json("/h/.local/share/com.example.app/db/x.sqlite"));
  EXPECT_EQ(call(group, "resolve_directory", {{"directory", "video"}}).error(),
            "Command plugin:path|resolve_directory: the video folder is not known here");
  EXPECT_FALSE(call(group, "resolve_directory", {{"directory", "attic"}}).has_value());
  // Refused instead of combined: joining would quietly give "/h/etc", and resolving would leave
  // the folder for "/etc".
  EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}, {"path", "/etc"}}).error(),
            "Command plugin:path|resolve_directory: argument \"path\" must be relative to the "
            "folder");
  // ".." may step within the folder, never out of it.
  const std::pair<const char*, const char*> inside[] = {
      {"a/../b", "/h/b"}, {".", "/h"}, {"a/./b/..", "/h/a"}, {"..h/x", "/h/..h/x"}};
  // "..h" merely begins with two dots and is an ordinary name, so the check has to look at whole
  // path parts, not at the first characters.
  for (const auto& [sub, path] : inside) {
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}, {"path", sub}}), Json(path))
        << sub;
  }
  // "a/../../h2" ends at "/h2", which shares the leading text "/h" with the folder, so a bare
  // comparison of prefixes would accept it. "./../h/../etc" leaves the folder, enters it again and
  // leaves once more.
  for (const char* outside : {"../../etc", "..", "a/../../h2", "a/../..", "./../h/../etc"}) {
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}, {"path", outside}}).error(),
              "Command plugin:path|resolve_directory: argument \"path\" must stay inside the "
              "folder")
        << outside;
  }
  // The host's calls would end the path at the NUL: "/h/..\0" would be read as "/h/..".
  using namespace std::string_literals;
  // The s suffix keeps the characters from the NUL on: "..\0"s has a length of 3, where a plain
  // literal converted to a string would end after "..".
  for (const std::string& with_nul : {"..\0"s, "a\0/../../etc"s, "x\0"s}) {
    // The length names the failing case (3, 12 or 2), since the text itself holds a NUL.
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}, {"path", with_nul}}).error(),
              "Command plugin:path|resolve_directory: the path holds a NUL character")
        << with_nul.size();
  }
  EXPECT_EQ(call(group, "normalize", {{"path", "/a\0b"s}}).error(),
            "Command plugin:path|normalize: the path holds a NUL character");
  EXPECT_EQ(call(group, "join", {{"paths", {"/a", "b"}}}), Json("/a/b"));
  EXPECT_EQ(call(group, "basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}), Json("b"));
  EXPECT_EQ(call(group, "is_absolute", {{"path", "rel"}}), Json(false));
  // A lone string is not taken as a list of one.
  EXPECT_EQ(call(group, "join", {{"paths", "/a"}}).error(),
            "Command plugin:path|join: argument \"paths\" must be an array of strings");
}

#ifdef _WIN32
// kRoot and kRootText must name the same folder, once as a host path and once as the text expected
// in answers; change them together.
const std::filesystem::path kRoot(L"C:\\Users");
constexpr std::string_view kRootText = "C:\\Users";
constexpr char kSeparator = '\\';
#else
const std::filesystem::path kRoot("/home");
constexpr std::string_view kRootText = "/home";
constexpr char kSeparator = '/';
#endif

// The parts joined with the host's separator, as the group answers them.
std::string joined(std::initializer_list<std::string_view> parts) {
  // The separator goes in only once there is text, so the result neither starts nor ends with an
  // added one. Nothing is normalized here, so parts must already be in their final form.
  std::string text;
  for (const std::string_view part : parts) {
    if (!text.empty()) text += kSeparator;
    text += part;
  }
  return text;
}

TEST(PathRules, KeepPageTextInUtf8) {
  for (const NonAsciiName& name : kNonAsciiNames) {
    SCOPED_TRACE(name.utf8);
    const std::string file = std::string(name.utf8) + ".txt";
    const std::string whole = joined({kRootText, name.utf8, file});
    EXPECT_EQ(path_join({std::string(kRootText), name.utf8, "a/..", file}), whole);
    // The slashes are written out on each host, yet the answer must carry the host's own
    // separator, with "." and the trailing slash gone.
    EXPECT_EQ(path_normalize(std::string(kRootText) + "/" + name.utf8 + "/./" + file + "/"), whole);
    EXPECT_EQ(path_basename(whole), file);
    EXPECT_EQ(path_basename(whole, ".txt"), name.utf8);
    EXPECT_EQ(path_dirname(whole), joined({kRootText, name.utf8}));
    EXPECT_EQ(path_extname(whole), ".txt");
    EXPECT_EQ(path_is_absolute(whole), true);
    EXPECT_EQ(path_resolve({name.utf8, "..", name.utf8}, kRoot), joined({kRootText, name.utf8}));
  }
}

TEST(PathGroup, AnswersFoldersWithNonAsciiNamesInUtf8) {
  for (const NonAsciiName& name : kNonAsciiNames) {
    SCOPED_TRACE(name.utf8);
    UserFolders folders;
    folders.identifier = "com.example.app";
    // The folder goes in as a host path and must come back as UTF-8 text, equal to kRootText plus
    // the name.
    folders.home = kRoot / native(name);
    folders.bases.configuration = kRoot / native(name) / "config";
    PathGroup group(folders);
    const std::string home = joined({kRootText, name.utf8});
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}}), Json(home));
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "appConfig"}}),
              Json(joined({home, "config", "com.example.app"})));
    // Steps into a folder of that name and back out, so only the ".txt" file remains under home.
    const std::string sub = std::string(name.utf8) + "/../" + name.utf8 + ".txt";
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}, {"path", sub}}),
              Json(joined({home, std::string(name.utf8) + ".txt"})));
    EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}, {"path", "../x"}}).error(),
              "Command plugin:path|resolve_directory: argument \"path\" must stay inside the "
              "folder");
    EXPECT_EQ(call(group, "join", {{"paths", {home, "a", "..", name.utf8}}}),
              Json(joined({home, name.utf8})));
    EXPECT_EQ(call(group, "normalize", {{"path", home + "/./"}}), Json(home));
  }
}

TEST(PathGroup, RefusesPathsThatAreNoUnicodeText) {
  UserFolders folders;
#ifdef _WIN32
  folders.home = kRoot / std::wstring{L'a', wchar_t(0xD800), L'b'};  // an unpaired surrogate
#else
  folders.home = kRoot / "a\xff";  // not UTF-8
#endif
  PathGroup group(folders);
  EXPECT_EQ(call(group, "resolve_directory", {{"directory", "home"}}).error(),
            "Command plugin:path|resolve_directory: the path is not Unicode text");
  // Text from the page gets a different message than a host folder does: "not UTF-8 text" here,
  // "not Unicode text" above.
  EXPECT_EQ(call(group, "normalize", {{"path", "a\xff"}}).error(),
            "Command plugin:path|normalize: the path is not UTF-8 text");
}

}  // namespace
}  // namespace velmo::shell
