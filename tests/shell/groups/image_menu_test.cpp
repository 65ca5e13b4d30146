// The image and menu groups over the page state, with a decoder and a presenter of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#ifndef _WIN32
#include <stdlib.h>
#endif

#include "shell/groups/image_group.h"
#include "shell/groups/menu_group.h"
#include "tests/shell/groups/group_call.h"
#include "tests/shell/non_ascii_names.h"

namespace velmo::shell {
namespace {

// "Decodes" bytes that start with "IMG" into a 1 x 1 image of the next four bytes.
class TestDecoder final : public ImageDecoder {
 public:
  std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) override {
    // Checking the size before the bytes keeps the indexes in range for short input. A match is
    // exactly "IMG" and four more bytes, which become the single RGBA pixel.
    if (bytes.size() != 7 || bytes[0] != 'I' || bytes[1] != 'M' || bytes[2] != 'G') {
      return std::unexpected("not an image this system can decode");
    }
    return RgbaImage{1, 1, {bytes.begin() + 3, bytes.end()}};
  }
};

class RecordingPresenter final : public MenuPresenter {
 public:
  // The record holds the window but not the menu, so these tests can tell when a bar was built and
  // in what order, not what it contained.
  void show_bar(const std::string& window, const MenuSnapshot&) override {
    shown.push_back("bar " + window);
  }
  void take_bar_off(const std::string& window) override { shown.push_back("off " + window); }
  std::expected<void, std::string> popup(const std::string& window, const MenuSnapshot&,
                                         std::optional<Point>) override {
    // The position is dropped from the record and success is returned, so a popup can fail here
    // only before it gets to the presenter.
    shown.push_back("popup " + window);
    return {};
  }
  std::vector<std::string> shown;
};

// Menu bars over `presenter` whose main thread is the caller's, with the window "main" open.
std::shared_ptr<MenuBars> bars_over(std::shared_ptr<RecordingPresenter> presenter) {
  // The activation callback is ignored and the handler for chosen items is left empty, so no menu
  // choice can come out of these bars.
  auto bars = MenuBars::create([presenter](MenuActivation) { return presenter; },
                               [](std::function<void()> task) {
                                 // The task runs before this returns, so a command that goes
                                 // through the main thread has answered by the time call() hands
                                 // back its result. A queue would leave call() with "no answer".
                                 task();
                                 return true;
                               },
                               {});
  // The bars refuse a window menu or a popup for a label that is not open, and "main" is the label
  // call() uses by default.
  bars->window_opened("main");
  return bars;
}

TEST(ImageGroup, MakesReadsAndRefusesImages) {
  PageState state;
  ImageGroup images(state, std::make_shared<TestDecoder>());
  const std::vector<int> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto made = call(images, "new", {{"rgba", pixels}, {"width", 2}, {"height", 1}});
  ASSERT_TRUE(made.has_value()) << made.error();
  EXPECT_EQ(call(images, "size", {{"rid", *made}}), (Json{{"width", 2}, {"height", 1}}));
  EXPECT_EQ(call(images, "rgba", {{"rid", *made}}), Json(pixels));
  // Each pixel takes four bytes, so 3 x 1 pixels need 12 and the 8 given are named in the error
  // beside that number.
  EXPECT_EQ(call(images, "new", {{"rgba", pixels}, {"width", 3}, {"height", 1}}).error(),
            "Command plugin:image|new: argument \"rgba\" holds 8 bytes; 3 x 1 pixels need 12");
  EXPECT_FALSE(call(images, "new", {{"rgba", pixels}, {"width", 0}, {"height", 1}}).has_value());

  // The characters become JSON numbers, so the page's side of this call is a plain array of seven
  // byte values; the last four come back as the pixel.
  const auto decoded = call(images, "from_bytes", {{"bytes", {'I', 'M', 'G', 9, 8, 7, 6}}});
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(call(images, "rgba", {{"rid", *decoded}}), Json({9, 8, 7, 6}));
  EXPECT_EQ(call(images, "from_bytes", {{"bytes", {1, 2}}}).error(),
            "Command plugin:image|from_bytes: not an image this system can decode");
  const auto missing = call(images, "from_path", {{"path", "/nonexistent/icon.png"}});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(),
            "Command plugin:image|from_path: cannot read \"/nonexistent/icon.png\": No such file "
            "or directory");
#ifndef _WIN32
  // Only regular files, and none larger than the bound (a sparse file takes no disk).
  char folder_template[] = "/tmp/velmo-image-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::filesystem::path folder(folder_template);
  const auto large = folder / "large.png";
  std::ofstream(large).put('I');
  // One byte past the bound is the smallest size that must be refused, which pins the limit itself
  // as allowed or not by a single step.
  std::filesystem::resize_file(large, kMaxImageFileBytes + 1);
  const std::pair<std::string, std::string> refused[] = {
      {"/dev/zero", "not a regular file"},
      {folder.string(), "not a regular file"},
      {large.string(), "larger than 67108864 bytes"},
  };
  // Each refusal quotes the path and then the reason, so the file type and the size are told apart
  // by their text.
  for (const auto& [path, why] : refused) {
    EXPECT_EQ(call(images, "from_path", {{"path", path}}).error(),
              "Command plugin:image|from_path: cannot read \"" + path + "\": " + why);
  }
  const auto image = folder / "image.bin";
  std::ofstream(image, std::ios::binary) << "IMG\x01\x02\x03\x04";
  const auto read = call(images, "from_path", {{"path", image.string()}});
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(call(images, "rgba", {{"rid", *read}}), Json({1, 2, 3, 4}));
  std::filesystem::remove_all(folder);
#endif
  // Another web view's image is not this page's.
  EXPECT_FALSE(call(images, "size", {{"rid", *made}}, "other").has_value());
}

TEST(ImageGroup, ReadsFilesWhosePathsAreNotAscii) {
  PageState state;
  ImageGroup images(state, std::make_shared<TestDecoder>());
  namespace fs = std::filesystem;
  // A folder of this run's own, named as no other run names it, removed however the test ends.
  struct OwnFolder {
    fs::path path =
        fs::temp_directory_path() / ("velmo-image-" + std::to_string(std::random_device{}()));
    ~OwnFolder() {
      std::error_code ignored;
      // Removal errors go into the ignored code, since an exception from this destructor would end
      // the whole test program.
      fs::remove_all(path, ignored);
    }
  } own;
  const fs::path& folder = own.path;
  ASSERT_TRUE(fs::create_directory(folder));
  // The empty last part adds the separator that the text joined below relies on, and the UTF-8
  // form is kept apart from the system's own path encoding.
  const std::u8string folder_utf8 = (folder / "").u8string();
  const std::string folder_text(folder_utf8.begin(), folder_utf8.end());
  for (const NonAsciiName& name : kNonAsciiNames) {
    SCOPED_TRACE(name.utf8);
    ASSERT_TRUE(fs::create_directory(folder / native(name)));
    std::ofstream(folder / native(name) / native(name), std::ios::binary) << "IMG\x01\x02\x03\x04";
    // With a name N this gives folder/N/N, so a wrong conversion of either part makes the read
    // fail.
    const std::string page_path = folder_text + name.utf8 + "/" + name.utf8;
    const auto read = call(images, "from_path", {{"path", page_path}});
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(call(images, "rgba", {{"rid", *read}}), Json({1, 2, 3, 4}));
  }
}

TEST(MenuGroup, BuildsChangesAndShowsMenus) {
  PageState state;
  auto presenter = std::make_shared<RecordingPresenter>();
  MenuGroup menus(state, bars_over(presenter));
  // Without a "kind" the command makes a plain item, as the listing of the File menu confirms
  // further down.
  const auto open =
      call(menus, "new", {{"text", "Open"}, {"id", "open"}, {"accelerator", "Ctrl+O"}});
  ASSERT_TRUE(open.has_value()) << open.error();
  const auto wrap = call(menus, "new", {{"kind", "check"}, {"text", "Wrap"}});
  ASSERT_TRUE(wrap.has_value());
  // An item made without an id gets one from its resource id: a rid of 2 would give "item-2".
  EXPECT_EQ((*wrap)["id"], "item-" + (*wrap)["rid"].dump());
  // Menus are built from the inside out, because "items" takes the rids of nodes that already
  // exist. The result is bar > File > Open, Wrap.
  const auto file =
      call(menus, "new",
           {{"kind", "submenu"}, {"text", "File"}, {"items", {(*open)["rid"], (*wrap)["rid"]}}});
  ASSERT_TRUE(file.has_value()) << file.error();
  const auto bar = call(menus, "new", {{"kind", "menu"}, {"items", {(*file)["rid"]}}});
  ASSERT_TRUE(bar.has_value()) << bar.error();

  // Both sides are parsed JSON, so spacing and key order do not matter, but the order of the items
  // does. dump() puts the quotes around the generated id.
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}}),
            Json::parse(R"([{"rid": )" + (*open)["rid"].dump() +
                        R"(, "id": "open", "kind": "item", "text": "Open"},
                            {"rid": )" +
                        (*wrap)["rid"].dump() + R"(, "id": )" + (*wrap)["id"].dump() +
                        R"(, "kind": "check", "text": "Wrap"}])"));
  // The search goes down into submenus: "open" is in File, not directly in the bar. An id that is
  // not found gives null and no error.
  EXPECT_EQ(call(menus, "get", {{"rid", (*bar)["rid"]}, {"id", "open"}})->at("rid"),
            (*open)["rid"]);
  EXPECT_EQ(call(menus, "get", {{"rid", (*bar)["rid"]}, {"id", "none"}}), Json(nullptr));

  EXPECT_EQ(call(menus, "set_text", {{"rid", (*open)["rid"]}, {"text", "Open…"}}), Json(nullptr));
  EXPECT_EQ(call(menus, "text", {{"rid", (*open)["rid"]}}), Json("Open…"));
  EXPECT_EQ(call(menus, "set_checked", {{"rid", (*wrap)["rid"]}, {"checked", true}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "is_checked", {{"rid", (*wrap)["rid"]}}), Json(true));
  // Open is a plain item, and a checked state belongs to check items such as Wrap.
  EXPECT_FALSE(
      call(menus, "set_checked", {{"rid", (*open)["rid"]}, {"checked", true}}).has_value());
  EXPECT_EQ(call(menus, "set_enabled", {{"rid", (*open)["rid"]}, {"enabled", false}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "is_enabled", {{"rid", (*open)["rid"]}}), Json(false));

  // Structure: positions, removal, and what may not go where.
  const auto quit = call(menus, "new", {{"kind", "predefined"}, {"predefined", "quit"}});
  ASSERT_TRUE(quit.has_value());
  EXPECT_EQ(call(menus, "text", {{"rid", (*quit)["rid"]}}), Json("Quit"));
  // Positions count from zero and the new item goes before the one now there: Open, Wrap becomes
  // Open, Quit, Wrap.
  EXPECT_EQ(call(menus, "insert",
                 {{"rid", (*file)["rid"]}, {"items", {(*quit)["rid"]}}, {"position", 1}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}})->at(1)["rid"], (*quit)["rid"]);
  // remove_at answers with the item it took out. The item lives on under its rid, which the calls
  // below use again.
  EXPECT_EQ(call(menus, "remove_at", {{"rid", (*file)["rid"]}, {"position", 1}})->at("rid"),
            (*quit)["rid"]);
  // With Quit gone File holds two items, so 0 and 1 are its positions and 5 is past the end.
  EXPECT_EQ(call(menus, "remove_at", {{"rid", (*file)["rid"]}, {"position", 5}}).error(),
            "Command plugin:menu|remove_at: position 5 is past the end (the menu has 2 items)");
  // Quit still exists as a resource but is no longer in File, so the error is about membership and
  // not about an unknown rid.
  EXPECT_EQ(call(menus, "remove", {{"rid", (*file)["rid"]}, {"item", (*quit)["rid"]}}).error(),
            "Command plugin:menu|remove: item " + (*quit)["rid"].dump() + " is not in menu " +
                (*file)["rid"].dump());
  // Three structural rules follow: a menu may not hold itself, a top-level menu may not be an
  // item, and a plain item cannot hold others.
  EXPECT_EQ(call(menus, "append", {{"rid", (*file)["rid"]}, {"items", {(*file)["rid"]}}}).error(),
            "Command plugin:menu|append: a menu cannot contain itself");
  EXPECT_EQ(call(menus, "append", {{"rid", (*file)["rid"]}, {"items", {(*bar)["rid"]}}}).error(),
            "Command plugin:menu|append: a top-level menu cannot be an item; make a submenu");
  EXPECT_EQ(call(menus, "append", {{"rid", (*open)["rid"]}, {"items", {(*quit)["rid"]}}}).error(),
            "Command plugin:menu|append: resource " + (*open)["rid"].dump() +
                " is a menu item, not a menu or submenu");
  // The refused calls left File as it was, and the detached Quit can be put back, this time at
  // position 0.
  EXPECT_EQ(call(menus, "prepend", {{"rid", (*file)["rid"]}, {"items", {(*quit)["rid"]}}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "items", {{"rid", (*file)["rid"]}})->at(0)["id"], (*quit)["id"]);

  // The calls name no window, so they act on the caller's, which is "main". Each of the three adds
  // one entry to the presenter's record.
  EXPECT_EQ(call(menus, "set_as_window_menu", {{"rid", (*bar)["rid"]}}), Json(nullptr));
  EXPECT_EQ(call(menus, "popup", {{"rid", (*bar)["rid"]}, {"position", {{"x", 4}, {"y", 5}}}}),
            Json(nullptr));
  EXPECT_EQ(call(menus, "set_as_app_menu", {{"rid", (*bar)["rid"]}}), Json(nullptr));
  // The window shows its own menu; the application menu is for windows without one.
  EXPECT_EQ(presenter->shown, (std::vector<std::string>{"bar main", "popup main", "bar main"}));
  // A change to a menu on screen builds the bars again.
  EXPECT_EQ(call(menus, "set_text", {{"rid", (*open)["rid"]}, {"text", "Open"}}), Json(nullptr));
  EXPECT_EQ(presenter->shown.back(), "bar main");
  EXPECT_EQ(presenter->shown.size(), 4u);
  EXPECT_EQ(call(menus, "set_as_help_menu_for_nsapp", Json::object()).error(),
            "Command plugin:menu|set_as_help_menu_for_nsapp: not supported on this platform");

  // The page goes, and its menus with it.
  state.forget("main");
  // File's rid was valid until now, so this failure comes from the page having been forgotten.
  EXPECT_FALSE(call(menus, "items", {{"rid", (*file)["rid"]}}).has_value());
}

TEST(MenuGroup, TheDefaultMenuBarHasTheUsualMenus) {
  PageState state;
  MenuGroup menus(state, bars_over(std::make_shared<RecordingPresenter>()));
  const auto bar = call(menus, "create_default", Json::object());
  ASSERT_TRUE(bar.has_value());
  // create_default answers with a resource like any other menu, so its contents are read through
  // the usual "items" command.
  const auto items = call(menus, "items", {{"rid", (*bar)["rid"]}});
  ASSERT_TRUE(items.has_value());
  std::vector<std::string> texts;
  for (const Json& item : *items) texts.push_back(item["text"]);
  // The comparison is of whole lists, so it fixes the order of the titles as well as their
  // presence.
  EXPECT_EQ(texts, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
}

}  // namespace
}  // namespace velmo::shell

namespace velmo::shell {
namespace {

// A platform without a decoder or a presenter: the rest of both groups still serves.
TEST(CoreGroupsWithoutPlatformParts, WhatNeedsThemAnswersNotSupported) {
  PageState state;
  ImageGroup images(state, nullptr);
  // Null bars are what a platform without a presenter yields from MenuBars::create.
  MenuGroup menus(state, nullptr);
  const auto image = call(images, "new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  ASSERT_TRUE(image.has_value()) << image.error();
  const auto menu = call(menus, "new", {{"kind", "menu"}});
  ASSERT_TRUE(menu.has_value()) << menu.error();
  const auto item = call(menus, "new", {{"text", "A"}});
  ASSERT_TRUE(item.has_value()) << item.error();
  // Building and changing a menu works on the model alone, so it has to succeed with no bars to
  // update.
  EXPECT_TRUE(call(menus, "append", {{"rid", (*menu)["rid"]}, {"items", {(*item)["rid"]}}}));
  // The group is held by reference to the common base, so one table covers both groups and name()
  // supplies the matching prefix, as in "Command plugin:menu|popup".
  const struct {
    TableGroup& group;
    const char* command;
    Json args;
  } unsupported[] = {
      {images, "from_bytes", {{"bytes", {1, 2}}}},
      {images, "from_path", {{"path", "/nothing"}}},
      {menus, "popup", {{"rid", (*menu)["rid"]}}},
      {menus, "set_as_window_menu", {{"rid", (*menu)["rid"]}}},
      {menus, "set_as_app_menu", {{"rid", (*menu)["rid"]}}},
  };
  // The menu commands get a valid rid, so their refusal can come only from the missing bars. The
  // file path does not exist, but the missing decoder has to be reported first.
  for (const auto& c : unsupported) {
    SCOPED_TRACE(c.command);
    const auto answer = call(c.group, c.command, c.args);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), "Command plugin:" + c.group.name() + "|" + c.command +
                                  ": not supported on this platform");
  }
}

}  // namespace
}  // namespace velmo::shell
