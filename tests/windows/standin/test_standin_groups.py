"""Every core command the shell serves, called from a local page of the real executable
against the stand-in engine: each answers, none is "not found", and the table says which
answer a value and which answer "not supported on this platform" on Windows."""

import unittest

import harness

LOCAL = "http://velmo.localhost/"
OK, UNSUPPORTED, ANSWERED = "ok", "unsupported", "answered"

# Made first, one at a time, so that their resource ids are known: (args of menu|new or
# image|new, the id it gets).
IMAGE = 1
MENU, ITEM_A, ITEM_B, ITEM_C, CHECK, ICON = 2, 3, 4, 5, 6, 7
MADE_FIRST = [
    ("plugin:image|new", {"rgba": [1, 2, 3, 4], "width": 1, "height": 1}),
    ("plugin:menu|new", {"kind": "menu"}),
    ("plugin:menu|new", {"text": "A", "id": "a"}),
    ("plugin:menu|new", {"text": "B"}),
    ("plugin:menu|new", {"text": "C"}),
    ("plugin:menu|new", {"kind": "check", "text": "Check"}),
    ("plugin:menu|new", {"kind": "icon", "text": "Icon", "icon": IMAGE}),
]
CHANNEL = "0123456789abcdef"

# (command, args, what it answers on Windows); called in this order, one at a time.
COMMANDS = [
    ("app|bundle_type", {}, OK),
    ("app|identifier", {}, OK),
    ("app|name", {}, OK),
    ("app|register_listener", {"event": "app-event", "handler": 2, "channel": CHANNEL}, OK),
    ("app|remove_listener", {"event": "app-event", "id": 1}, ANSWERED),
    ("app|supports_multiple_windows", {}, OK),
    ("app|version", {}, OK),
    ("app|shell_version", {}, OK),
    ("event|listen", {"event": "page-event", "handler": 1, "channel": CHANNEL}, OK),
    ("event|emit", {"event": "page-event", "payload": {"n": 1}}, OK),
    ("event|emit_to", {"target": "main", "event": "page-event"}, OK),
    ("event|unlisten", {"event": "page-event", "eventId": 2}, ANSWERED),
    ("image|new", {"rgba": [9, 9, 9, 9], "width": 1, "height": 1}, OK),
    ("image|from_bytes", {"bytes": [137, 80, 78, 71]}, ANSWERED),
    ("image|from_path", {"path": "C:\\windows\\nothing.png"}, ANSWERED),
    ("image|rgba", {"rid": IMAGE}, OK),
    ("image|size", {"rid": IMAGE}, OK),
    ("menu|append", {"rid": MENU, "items": [ITEM_A]}, OK),
    ("menu|prepend", {"rid": MENU, "items": [ITEM_B]}, OK),
    ("menu|insert", {"rid": MENU, "items": [ITEM_C], "position": 1}, OK),
    ("menu|items", {"rid": MENU}, OK),
    ("menu|get", {"rid": MENU, "id": "a"}, OK),
    ("menu|remove", {"rid": MENU, "item": ITEM_A}, OK),
    ("menu|remove_at", {"rid": MENU, "position": 0}, OK),
    ("menu|text", {"rid": ITEM_A}, OK),
    ("menu|set_text", {"rid": ITEM_A, "text": "A2"}, OK),
    ("menu|is_enabled", {"rid": ITEM_A}, OK),
    ("menu|set_enabled", {"rid": ITEM_A, "enabled": False}, OK),
    ("menu|is_checked", {"rid": CHECK}, OK),
    ("menu|set_checked", {"rid": CHECK, "checked": True}, OK),
    ("menu|set_accelerator", {"rid": ITEM_A, "accelerator": "CmdOrCtrl+K"}, OK),
    ("menu|set_icon", {"rid": ICON, "icon": IMAGE}, OK),
    ("menu|new", {"text": "later"}, OK),
    ("menu|create_default", {}, OK),
    ("menu|popup", {"rid": MENU}, ANSWERED),
    ("menu|set_as_window_menu", {"rid": MENU}, OK),
    ("menu|set_as_app_menu", {"rid": MENU}, OK),
    ("menu|set_as_help_menu_for_nsapp", {}, UNSUPPORTED),
    ("menu|set_as_windows_menu_for_nsapp", {}, UNSUPPORTED),
    ("path|basename", {"path": "a\\b\\file.txt", "ext": ".txt"}, OK),
    ("path|dirname", {"path": "a\\b\\file.txt"}, OK),
    ("path|extname", {"path": "file.txt"}, OK),
    ("path|is_absolute", {"path": "C:\\a"}, OK),
    ("path|join", {"paths": ["a", "b"]}, OK),
    ("path|normalize", {"path": "a\\.\\b"}, OK),
    ("path|resolve", {"paths": ["a"]}, OK),
    ("path|resolve_directory", {"directory": "appLocalData"}, OK),
    ("resources|close", {"rid": ITEM_C}, OK),
    ("webview|get_all_webviews", {}, OK),
    ("webview|internal_toggle_devtools", {}, OK),
    ("webview|webview_position", {}, OK),
    ("webview|webview_size", {}, OK),
    ("window|get_all_windows", {}, OK),
    ("window|available_monitors", {}, OK),
    ("window|current_monitor", {}, OK),
    ("window|primary_monitor", {}, OK),
    ("window|monitor_from_point", {"x": 0, "y": 0}, OK),
    ("window|cursor_position", {}, OK),
    ("window|title", {}, OK),
    ("window|scale_factor", {}, OK),
    ("window|inner_size", {}, OK),
    ("window|outer_size", {}, OK),
    ("window|inner_position", {}, OK),
    ("window|outer_position", {}, OK),
    ("window|theme", {}, OK),
    ("window|internal_toggle_maximize", {}, OK),
] + [(f"window|{flag}", {}, OK) for flag in (
    "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
    "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
    "is_resizable", "is_visible")] + [
    ("window|activity_name", {}, UNSUPPORTED),
    ("window|scene_identifier", {}, UNSUPPORTED),
]

# Answers whose value the page can rely on.
VALUES = {
    "app|name": "Velmo Workspace",
    "app|identifier": "com.dorvane.velmo",
    "app|supports_multiple_windows": True,
    "image|size": {"width": 1, "height": 1},
    "image|rgba": [1, 2, 3, 4],
    "menu|text": "A",
    "path|extname": ".txt",
    "path|join": "a\\b",
    "webview|get_all_webviews": [{"label": "main", "windowLabel": "main"}],
    "window|get_all_windows": ["main"],
    "window|title": "Velmo Workspace",
    "window|scale_factor": 1,  # Wine's 96 DPI
    # After internal_toggle_maximize, which comes before the flags.
    "window|is_maximized": True,
    "window|is_resizable": True,
}

FIRST_ID = 4000


def scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    calls = [(command, args) for command, args in MADE_FIRST]
    calls += [("plugin:" + command, args) for command, args, _ in COMMANDS]
    for index, (command, args) in enumerate(calls):
        steps.append({"message": {"id": FIRST_ID + index, "cmd": command, "args": args},
                      "source": LOCAL})
        steps.append({"wait": "post_message", "count": index + 1})
    steps.append({"close": True})
    return {"timeout_ms": 120000, "steps": steps}


class StandInGroups(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(scenario(), timeout=240)
        cls.answers = {m["json"]["id"]: m["json"] for m in cls.played.of("post_message")}

    def test_the_run_ends_with_zero(self):
        self.assertIsNone(self.played.first("scenario_timeout"))
        self.assertEqual(self.played.status, 0, self.played.stderr)

    def test_the_resources_of_the_table_were_made_first(self):
        for index, (command, _) in enumerate(MADE_FIRST):
            with self.subTest(command, index=index):
                answer = self.answers.get(FIRST_ID + index)
                self.assertEqual(answer and answer.get("ok"), True, answer)
                value = answer["value"]
                self.assertEqual(value if command == "plugin:image|new" else value["rid"],
                                 index + 1)

    def answer(self, command):
        index = [c for c, _, _ in COMMANDS].index(command)
        return self.answers.get(FIRST_ID + len(MADE_FIRST) + index, {}).get("value")

    def test_the_page_fills_the_client_area_and_the_window_is_on_a_monitor(self):
        self.assertEqual(self.answer("webview|webview_size"), self.answer("window|inner_size"))
        self.assertEqual(self.answer("webview|webview_position"), {"x": 0, "y": 0})
        monitors = self.answer("window|available_monitors")
        self.assertTrue(monitors)
        self.assertIn(self.answer("window|current_monitor"), monitors)
        self.assertIn(self.answer("window|primary_monitor"), monitors)

    def test_the_devtools_toggle_reaches_the_engine(self):
        self.assertEqual([e["allowed"] for e in self.played.of("devtools_opened")], [True])

    def test_every_served_core_command_answers_the_local_page(self):
        self.assertEqual(len(COMMANDS), 80)
        for index, (command, _, expected) in enumerate(COMMANDS):
            identifier = "plugin:" + command
            with self.subTest(identifier):
                answer = self.answers.get(FIRST_ID + len(MADE_FIRST) + index)
                self.assertIsNotNone(answer, "no answer")
                name = command.split("|")[1]
                self.assertNotEqual(answer.get("error"), f"Command {name} not found")
                if expected == OK:
                    self.assertTrue(answer["ok"], answer)
                elif expected == UNSUPPORTED:
                    self.assertEqual(answer, {"id": answer["id"], "ok": False, "error":
                                              f"Command {identifier}: not supported on this "
                                              "platform"})
                if command in VALUES:
                    self.assertEqual(answer.get("value"), VALUES[command])


# A menu bar the page builds, chosen with its accelerator while the page has the keys: the
# activation reaches the page as the event "velmo://menu" on its channel, as on Linux.
MENU_CHANNEL = "fedcba9876543210"
MENU_CALLS = [
    ("plugin:event|listen", {"event": "velmo://menu", "handler": 5, "channel": MENU_CHANNEL}),
    ("plugin:menu|new", {"text": "_Open", "id": "open", "accelerator": "CmdOrCtrl+O"}),
    ("plugin:menu|new", {"kind": "submenu", "text": "_File", "items": [1]}),
    ("plugin:menu|new", {"kind": "menu", "items": [2]}),
    ("plugin:menu|set_as_window_menu", {"rid": 3}),
]
FETCH_ID = 6100


def menu_scenario():
    steps = [{"wait": "navigation_completed", "where": {"success": True}}]
    for index, (command, args) in enumerate(MENU_CALLS):
        steps.append({"message": {"id": 6000 + index, "cmd": command, "args": args},
                      "source": LOCAL})
        steps.append({"wait": "post_message", "count": index + 1})
    steps.append({"key": "O", "modifiers": ["control"]})
    steps.append({"wait": "accelerator_key", "count": 2})  # the press and the release
    steps.append({"message": {"id": FETCH_ID, "cmd": "plugin:__channel__|fetch",
                              "args": {"channel": MENU_CHANNEL}}, "source": LOCAL})
    steps.append({"wait": "post_message", "count": len(MENU_CALLS) + 1})
    steps.append({"close": True})
    return {"timeout_ms": 60000, "steps": steps}


class StandInMenuActivation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.played = harness.run(menu_scenario())
        cls.answers = {m["json"]["id"]: m["json"] for m in cls.played.of("post_message")}

    def test_the_menu_is_shown(self):
        self.assertIsNone(self.played.first("scenario_timeout"), self.played.stderr[-3000:])
        for index, (command, _) in enumerate(MENU_CALLS):
            with self.subTest(command):
                self.assertEqual(self.answers.get(6000 + index, {}).get("ok"), True,
                                 self.answers.get(6000 + index))

    def test_its_accelerator_reaches_the_page_as_the_menu_event(self):
        # The press runs the item and is the shell's; the release is left alone, so the item
        # runs once.
        self.assertEqual([(k["kind"], k["handled"]) for k in self.played.of("accelerator_key")],
                         [("down", True), ("up", False)])
        fetched = self.answers.get(FETCH_ID)
        self.assertEqual(fetched and fetched.get("ok"), True, fetched)
        # One message for the listener's callback: {event, id (the listener's), payload}.
        self.assertEqual(len(fetched["value"]), 1, fetched["value"])
        message = fetched["value"][0]
        self.assertEqual(message["callback"], 5)
        self.assertEqual(message["payload"]["event"], "velmo://menu")
        self.assertEqual(message["payload"]["payload"], {"id": "open", "rid": 1})


if __name__ == "__main__":
    unittest.main()
