"""The shell's core command groups, from a page of its own origin (a test build embeds the
pages of tests/e2e/frontend under /test/ and may start there), checked where a user sees them:
the window's geometry against X11, a menu bar that a real click and a real key press activate,
image pixels round-tripped; and refused, every one, to a page of the service."""

import os
import struct
import time
import unittest
import zlib

import Xlib.X
import Xlib.XK
import Xlib.ext.xtest

from harness import SessionTestCase, output_dir, wait_until

# 3 x 2 straight RGBA pixels the test writes as a PNG file for "from_path".
FILE_PIXELS = bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                     1, 2, 3, 255, 250, 251, 252, 255, 9, 99, 199, 200])

NOT_SUPPORTED = {
    "plugin:window|activity_name", "plugin:window|scene_identifier",
    "plugin:menu|set_as_help_menu_for_nsapp", "plugin:menu|set_as_windows_menu_for_nsapp",
}

SERVED = {
    "app": ["bundle_type", "identifier", "name", "register_listener", "remove_listener",
            "supports_multiple_windows", "version", "shell_version"],
    "event": ["emit", "emit_to", "listen", "unlisten"],
    "image": ["from_bytes", "from_path", "new", "rgba", "size"],
    "menu": ["append", "create_default", "get", "insert", "is_checked", "is_enabled", "items",
             "new", "popup", "prepend", "remove", "remove_at", "set_accelerator",
             "set_as_app_menu", "set_as_help_menu_for_nsapp", "set_as_window_menu",
             "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
             "set_text", "text"],
    "path": ["basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
             "resolve_directory"],
    "resources": ["close"],
    "webview": ["get_all_webviews", "internal_toggle_devtools", "webview_position",
                "webview_size"],
    "window": ["activity_name", "available_monitors", "current_monitor", "cursor_position",
               "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
               "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
               "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
               "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
               "outer_position", "outer_size", "primary_monitor", "scale_factor",
               "scene_identifier", "theme", "title"],
}
ALL_SERVED = [f"plugin:{group}|{command}" for group, commands in SERVED.items()
              for command in commands]


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height,
                                                                     8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class CoreGroupsTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        png = os.path.join(cls.session.root, "pixels.png")
        write_png(png, 3, 2, FILE_PIXELS)
        cls.app = cls.session.launch(extra_env={
            "VELMO_TEST_START_PAGE": "/test/groups.html?png=" + png,
            "G_MESSAGES_DEBUG": "velmo"})
        report = cls.session.fake_service.wait_report("results", timeout=120)
        cls.failure = report.get("failure")
        cls.results = report.get("results") or {}
        cls.window = cls.app.window()

    def answer(self, identifier):
        self.assertIsNone(self.failure)
        self.assertIn(identifier, self.results)
        result = self.results[identifier]
        self.assertTrue(result["ok"], f"{identifier}: {result.get('error')}")
        return result["value"]

    def test_every_served_command_answers_the_local_page(self):
        self.assertIsNone(self.failure)
        self.assertEqual(len(ALL_SERVED), 80)
        for identifier in ALL_SERVED:
            with self.subTest(identifier):
                self.assertIn(identifier, self.results)
                result = self.results[identifier]
                if identifier in NOT_SUPPORTED:
                    self.assertEqual(result, {"ok": False, "error": f"Command {identifier}: "
                                              "not supported on this platform"})
                else:
                    self.assertTrue(result["ok"], result.get("error"))

    def test_answers_hold_what_the_page_asked_for(self):
        expected = {
            "plugin:app|name": "Velmo Workspace",
            "plugin:path|basename": "file",
            "plugin:path|dirname": "/a/b",
            "plugin:path|extname": ".txt",
            "plugin:path|is_absolute": True,
            "plugin:path|join": "/a/c",
            "plugin:path|normalize": "/a/b",
            "plugin:path|resolve": "/x/y",
            "plugin:image|size": {"width": 2, "height": 1},
            "plugin:image|rgba": [1, 2, 3, 4, 5, 6, 7, 8],
            "plugin:window|title": "Velmo Workspace",
            "plugin:window|get_all_windows": ["main"],
            "plugin:window|is_visible": True,
            "plugin:window|is_resizable": True,
            "plugin:window|scale_factor": 1,
            "plugin:webview|get_all_webviews": [{"label": "main", "windowLabel": "main"}],
            "plugin:menu|text": "Hello",
            "plugin:menu|is_checked": True,
        }
        for identifier, value in expected.items():
            with self.subTest(identifier):
                self.assertEqual(self.answer(identifier), value)
        self.assertTrue(self.answer("plugin:path|resolve_directory").endswith(
            "/.local/share/com.dorvane.velmo/db"))
        self.assertEqual(self.results["unknownWindow"]["error"],
                         'Command plugin:window|title: no window labelled "nowhere"')
        monitors = self.answer("plugin:window|available_monitors")
        self.assertEqual(len(monitors), 1)
        self.assertEqual(monitors[0]["size"], {"width": 1600, "height": 1000})
        self.assertEqual(self.answer("plugin:window|primary_monitor"), monitors[0])
        self.assertEqual(self.answer("plugin:window|monitor_from_point"), monitors[0])

    def test_window_geometry_is_what_x11_reports(self):
        x = self.session.x()
        geometry = self.window.get_geometry()
        origin = x.screen().root.translate_coords(self.window, 0, 0)
        self.assertEqual(self.answer("plugin:window|inner_size"),
                         {"width": geometry.width, "height": geometry.height})
        self.assertEqual(self.answer("plugin:window|inner_position"),
                         {"x": origin.x, "y": origin.y})
        self.assertEqual(self.answer("plugin:webview|webview_size")["width"], geometry.width)

    def test_image_pixels_round_trip(self):
        self.assertEqual(self.results["decodedRgba"]["value"], self.results["canvasRgba"])
        self.assertEqual(self.results["fileRgba"]["value"], list(FILE_PIXELS))
        self.assertEqual(self.results["fileSize"]["value"], {"width": 3, "height": 2})
        self.assertEqual(self.results["missingFile"]["error"],
                         'Command plugin:image|from_path: cannot read "/nonexistent/none.png": '
                         "No such file or directory")
        self.assertTrue(self.results["undecodable"]["error"].startswith(
            "Command plugin:image|from_bytes: not an image this system can decode"))
        self.assertTrue(self.results["closedAgain"]["error"].startswith(
            "Command plugin:image|size: no resource with id"))

    def test_events_reach_only_the_frames_that_listen(self):
        self.assertEqual(self.results["heard"], [{"n": 1}, {"n": 2}])
        self.assertEqual(self.results["frameHeard"], ["random channel", "frame-only:1"])

    def test_menu_bar_takes_a_click_and_a_key(self):
        items = [item["id"] for item in self.results["menuItems"]]
        self.assertEqual(items, ["hello", "wrap", "pic"])
        bar_height = self.results["webviewPosition"]["value"]["y"]
        self.assertGreater(bar_height, 10, "no menu bar above the web view")
        self.session.screenshot(os.path.join(output_dir(), "menu-bar.png"), self.window)
        # The labels the toolkit's menu bar holds: the application menu first, then the
        # window's own.
        with open(self.app.stdout_path, encoding="utf-8", errors="replace") as out:
            log = out.read() + self.app.stderr()
        application = "menu bar of window 'main': File, Edit, View, Window, Help\n"
        own = "menu bar of window 'main': Tools\n"
        self.assertIn(application, log)
        self.assertIn(own, log)
        self.assertGreater(log.rindex(own), log.index(application))
        # The page's context menu is up, over the window, until Escape closes it.
        self.assertTrue(wait_until(lambda: self.popup_menus() > 0, 5, 0.1, "the popup menu"))
        self.session.key("Escape")
        wait_until(lambda: self.popup_menus() == 0, 5, 0.1, "the popup menu to close")
        self.fake_service.clear()
        self.session.click(self.window, 20, bar_height // 2)  # "Tools"
        time.sleep(0.5)
        self.session.click(self.window, 40, bar_height + 14)  # its first item
        clicked = self.fake_service.wait_report("menu", timeout=10)
        self.assertEqual(clicked["payload"]["id"], "hello")
        self.fake_service.clear()
        self.session.key("ctrl+shift+h")
        pressed = self.fake_service.wait_report("menu", timeout=10)
        self.assertEqual(pressed["payload"]["id"], "hello")

    def popup_menus(self):
        """Mapped override-redirect windows: the toolkit's open menus."""
        count = 0
        for child in self.session.x().screen().root.query_tree().children:
            attributes = child.get_attributes()
            if attributes.map_state == Xlib.X.IsViewable and attributes.override_redirect:
                count += 1
        return count

    def test_round_trip_figures(self):
        timings = self.results["timings"]
        # The page's clock is coarse (about 1 ms), so the batch's mean is given too.
        print("\nround trip over 60 calls (ms):")
        for group, figures in timings.items():
            print(f"  {group}: p50 {figures['p50']:.2f}, mean {figures['mean']:.2f}")
        self.assertEqual(set(timings) - {"event delivery (listen, emit, callback)"},
                         {"app", "path", "event", "window", "webview", "image", "menu",
                          "resources"})


class PageStateGoesWithThePageTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "window"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch(extra_env={"VELMO_TEST_START_PAGE": "/test/leave.html"})
        cls.report = cls.session.fake_service.wait_report("arrived", timeout=120)

    def test_the_next_page_finds_neither_resources_nor_channels(self):
        answers = self.report["answers"]
        self.assertFalse(answers["image"]["ok"])
        self.assertTrue(answers["image"]["error"].startswith(
            "Command plugin:image|size: no resource with id"), answers["image"]["error"])
        self.assertFalse(answers["channel"]["ok"])
        self.assertIn("unknown channel", answers["channel"]["error"])


class CoreGroupsRefusedToTheServiceTest(SessionTestCase, unittest.TestCase):
    SCENARIO = "core_refused"

    @classmethod
    def prepare(cls):
        cls.app = cls.session.launch()
        cls.report = cls.session.fake_service.wait_report("refusals", timeout=120)

    def test_every_core_command_is_refused_with_the_acl_text(self):
        answers = self.report["answers"]
        for identifier in ALL_SERVED:
            with self.subTest(identifier):
                self.assertEqual(answers[identifier],
                                 {"state": "rejected",
                                  "error": f"Command {identifier} not allowed by ACL"})
        self.assertEqual(answers["plugin:__channel__|fetch"],
                         {"state": "rejected",
                          "error": 'Command plugin:__channel__|fetch: unknown channel "x"'})


if __name__ == "__main__":
    unittest.main()
