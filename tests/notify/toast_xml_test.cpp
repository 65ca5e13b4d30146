/*
 * Pins the exact text a notification turns into on its way to the desktop. The toast tests build a
 * NotificationRequest, pass it to toast_xml with a Windows major version and sometimes a launch
 * argument, and compare the XML; toast_text, escape_xml, toast_audio_element and toast_sender_id
 * are also checked directly. The sound table and body markup tests cover the freedesktop side,
 * where sounds become theme names and the body has its own, smaller set of escapes. The tests
 * share no state, and expected strings are written out in full, so a change of indentation or
 * attribute order fails here.
 */
#include "notify/toast_xml.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "notify/body_markup.h"
#include "notify/sound_table.h"

namespace velmo::notify {
namespace {

// The line feed in the body is kept raw inside the text element, while quotes and angle brackets
// become entities. The second text element stays in the output although it is empty, so the body
// keeps id 3.
TEST(ToastXml, LaysOutTheToastExactly) {
  NotificationRequest request;
  request.title = "Hi <b>&";
  request.body = "line 1\nsaid \"it's\"";
  request.sound = "Mail";
  EXPECT_EQ(toast_xml(request, 10),
            "<toast duration=\"short\">\n"
            "    <visual>\n"
            "        <binding template=\"ToastGeneric\">\n"
            "            <text id=\"1\">Hi &lt;b&gt;&amp;</text>\n"
            "            <text id=\"2\"></text>\n"
            "            <text id=\"3\">line 1\nsaid &quot;it&apos;s&quot;</text>\n"
            "        </binding>\n"
            "    </visual>\n"
            "    <audio src=\"ms-winsoundevent:Notification.Mail\" />\n"
            "</toast>");
}

// A missing body still gives an empty third text element, so the number of text elements does not
// depend on the request. "Default" leaves the audio element out altogether, which differs from
// silence: that needs an explicit silent element.
TEST(ToastXml, DefaultSoundAndNoBodyOnOldWindows) {
  NotificationRequest request;
  request.title = "T";
  request.sound = "Default";
  EXPECT_EQ(toast_xml(request, 6),
            "<toast duration=\"short\">\n"
            "    <visual>\n"
            "        <binding template=\"ToastText04\">\n"
            "            <text id=\"1\">T</text>\n"
            "            <text id=\"2\"></text>\n"
            "            <text id=\"3\"></text>\n"
            "        </binding>\n"
            "    </visual>\n"
            "</toast>");
}

// The template changes between 6 and 7. Version 0 takes the older template too, so a version that
// low does not get ToastGeneric.
TEST(ToastXml, TemplateByWindowsMajorVersion) {
  NotificationRequest request;
  request.title = "T";
  // Class template deduction for std::pair decays the literals to const char*, so names of
  // different lengths share one pair type and fit in one initializer list.
  for (const auto& [major, expected] :
       {std::pair{0u, "ToastText04"}, std::pair{6u, "ToastText04"}, std::pair{7u, "ToastGeneric"},
        std::pair{10u, "ToastGeneric"}}) {
    const std::string xml = toast_xml(request, major);
    EXPECT_NE(xml.find(std::string("template=\"") + expected + "\""), std::string::npos) << major;
  }
}

// Escaping is not idempotent: "&amp;" in the input comes out as "&amp;amp;". Text must therefore
// be escaped once, from its raw form. White space, other punctuation and non-ASCII letters pass
// through untouched.
TEST(ToastXml, EscapesExactlyFiveCharacters) {
  EXPECT_EQ(escape_xml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  EXPECT_EQ(escape_xml("\r\n\t;#=/ é &amp;"), "\r\n\t;#=/ é &amp;amp;");
}

TEST(ToastXml, CharactersXmlForbidsAreReplacedSoTheToastStaysWellFormed) {
  using namespace std::string_literals;
  // U+FFFD, the replacement character, in its three UTF-8 bytes.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Row {
    const char* name;
    std::string text;
    std::string in_toast;
  };
  // Two rows depend on how the literal is written. "ding\x07" is split from "dong" because a hex
  // escape would take the following d as another digit, and the NUL row needs the s suffix, since
  // a plain C string would end at the NUL. One replacement stands for each bad character, not each
  // byte: the six bytes of U+FFFE and U+FFFF give two.
  const Row rows[] = {
      {"a bell in the middle",
       "ding\x07"
       "dong",
       "ding" + fffd + "dong"},
      {"U+0001 and U+001F", "\x01x\x1F", fffd + "x" + fffd},
      {"NUL", "a\0b"s, "a" + fffd + "b"},
      {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},
      {"tab, line feed, carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"escaping still applies", "<\x02&>", "&lt;" + fffd + "&amp;&gt;"},
      {"bytes that are not UTF-8", "\xFF", fffd},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The same text is checked on its own and then as title and body, so neither field can skip
    // the replacement.
    EXPECT_EQ(toast_text(row.text), row.in_toast);
    NotificationRequest request;
    request.title = row.text;
    request.body = row.text;
    const std::string xml = toast_xml(request, 10);
    EXPECT_NE(xml.find("<text id=\"1\">" + row.in_toast + "</text>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<text id=\"3\">" + row.in_toast + "</text>"), std::string::npos) << xml;
  }
}

// An attribute needs more than element text does. XML readers normalise a raw tab, line feed or
// carriage return in an attribute value to a space, so these are written as &#9;, &#10; and &#13;
// here, while toast_text leaves them as they are. An empty launch string means no attribute, not
// an empty one.
TEST(ToastXml, TheLaunchArgumentIsAnAttributeOfTheToastOnlyWhenGiven) {
  NotificationRequest request;
  request.title = "T";
  struct Row {
    const char* name;
    std::string_view launch;
    std::string_view opening;
  };
  const Row rows[] = {
      {"none", "", "<toast duration=\"short\">\n"},
      {"the shell's identity", "3f2a9c41d07e5b88-12",
       "<toast launch=\"3f2a9c41d07e5b88-12\" duration=\"short\">\n"},
      {"escaped", "a\"b'c<d>&e",
       "<toast launch=\"a&quot;b&apos;c&lt;d&gt;&amp;e\" duration=\"short\">\n"},
      {"white space an XML reader would turn into spaces", "a\tb\nc\rd",
       "<toast launch=\"a&#9;b&#10;c&#13;d\" duration=\"short\">\n"},
      {"characters XML forbids", "a\x01", "<toast launch=\"a\xEF\xBF\xBD\" duration=\"short\">\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // One version on each side of the template change, since the opening tag must not depend on
    // the template.
    for (const unsigned major : {6u, 10u}) {
      const std::string xml = toast_xml(request, major, row.launch);
      EXPECT_EQ(xml.substr(0, row.opening.size()), row.opening) << xml;
      // The rest of the toast is the same with or without a launch argument.
      EXPECT_EQ(xml.substr(row.opening.size()),
                toast_xml(request, major)
                    .substr(std::string_view("<toast duration=\"short\">\n").size()));
    }
  }
}

// One row of AudioTable. An empty element means that no audio element is written, which is not the
// same as the silent one.
struct AudioRow {
  std::optional<std::string_view> sound;
  std::optional<std::string> element;
};

// Three outcomes are possible: no element for "Default", a sound source for a listed name, and the
// silent element for everything else, including no sound at all. Names match exactly and by case,
// so "mail" and "Call 2" are silent.
TEST(ToastXml, AudioTable) {
  const std::string silent = "<audio silent=\"true\" />";
  const AudioRow rows[] = {
      {std::nullopt, silent},
      {"", silent},
      {"Default", std::nullopt},
      {"default", silent},
      {"mail", silent},
      {"Alarm1", silent},
      {"Alarm11", silent},
      {"Call 2", silent},
      {"IM", "<audio src=\"ms-winsoundevent:Notification.IM\" />"},
      {"Mail", "<audio src=\"ms-winsoundevent:Notification.Mail\" />"},
      {"Reminder", "<audio src=\"ms-winsoundevent:Notification.Reminder\" />"},
      {"SMS", "<audio src=\"ms-winsoundevent:Notification.SMS\" />"},
      {"Alarm", "<audio src=\"ms-winsoundevent:Notification.Looping.Alarm\" />"},
      {"Call", "<audio src=\"ms-winsoundevent:Notification.Looping.Call\" />"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(toast_audio_element(row.sound), row.element) << row.sound.value_or("(none)");
  }
  // The numbered sounds run from 2 to 10, so Alarm1 and Alarm11 in the table above sit just
  // outside both ends.
  for (int n = 2; n <= 10; ++n) {
    for (const std::string kind : {"Alarm", "Call"}) {
      const std::string name = kind + std::to_string(n);
      EXPECT_EQ(toast_audio_element(name),
                "<audio src=\"ms-winsoundevent:Notification.Looping." + name + "\" />");
    }
  }
}

TEST(ToastXml, SenderFallsBackToPowerShell) {
  NotificationRequest request;
  request.sender_id = "com.dorvane.velmo";
  EXPECT_EQ(toast_sender_id(request), "com.dorvane.velmo");
  EXPECT_EQ(toast_sender_id(NotificationRequest{}),
            "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\WindowsPowerShell\\v1.0\\powershell.exe");
}

// The set merges equal names, so 24 is the number of distinct ones; adding or dropping a sound has
// to change it here.
TEST(SoundTable, ListsTwentyFourNamesOnce) {
  std::set<std::string_view> names;
  for (const auto& sound : listed_sounds()) names.insert(sound.name);
  EXPECT_EQ(names.size(), 24u);
}

// Only kNamed carries a name; the other kinds leave it empty. Several sounds share one theme name,
// so Alarm10 gives the same result as Alarm, and Call7 the same as Call. Unknown names and wrong
// case are silent rather than falling back to the server's default.
TEST(SoundTable, FreedesktopSounds) {
  using Kind = FreedesktopSound::Kind;
  struct Row {
    std::optional<std::string_view> sound;
    Kind kind;
    std::string_view name;
  };
  const Row rows[] = {
      {std::nullopt, Kind::kSilent, ""},
      {"Unlisted", Kind::kSilent, ""},
      {"MAIL", Kind::kSilent, ""},
      {"Default", Kind::kServerDefault, ""},
      {"IM", Kind::kNamed, "message-new-instant"},
      {"SMS", Kind::kNamed, "message-new-instant"},
      {"Mail", Kind::kNamed, "message-new-email"},
      {"Reminder", Kind::kNamed, "alarm-clock-elapsed"},
      {"Alarm", Kind::kNamed, "alarm-clock-elapsed"},
      {"Alarm10", Kind::kNamed, "alarm-clock-elapsed"},
      {"Call", Kind::kNamed, "phone-incoming-call"},
      {"Call7", Kind::kNamed, "phone-incoming-call"},
  };
  for (const auto& row : rows) {
    const auto choice = freedesktop_sound(row.sound);
    EXPECT_EQ(choice.kind, row.kind) << row.sound.value_or("(none)");
    EXPECT_EQ(choice.name, row.name) << row.sound.value_or("(none)");
  }
}

// Only &, < and > are escaped. Unlike escape_xml, quotes and apostrophes stay as they are, so the
// result suits element text and not an attribute value.
TEST(BodyMarkup, EscapesWhatServersReadAsMarkup) {
  EXPECT_EQ(escape_body_markup("<b>bold</b> & 'q' \"d\"\n"),
            "&lt;b&gt;bold&lt;/b&gt; &amp; 'q' \"d\"\n");
}

}  // namespace
}  // namespace velmo::notify
