/*
 * Checks how read_notification_options turns the args text of the notify command into typed
 * options, or into the exact error text. args() wraps an options text in the outer object, and a
 * few refusal rows write the whole args text themselves to break that outer level. Accepted inputs
 * are read back field by field, or only checked for acceptance when their values are of no further
 * interest. Refused inputs are rows of one parameterised table, each compared with the complete
 * reply.
 */
#include "notify/notification_options.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::notify {
namespace {

// Starts the refusals that concern the content of `options`. The reply for a missing `options` key
// has a wording of its own and does not carry it.
constexpr std::string_view kInvalid = "invalid args `options` for command `notify`: ";

// Joins raw text instead of building a JSON value, so that repeated keys reach the reader. A JSON
// object would hold just one entry per key, and the duplicate cases could not be written.
std::string args(const std::string& options) { return R"({"options":)" + options + "}"; }

TEST(NotificationOptions, ReadsAllTwentyKeys) {
  // The id is the lowest 32-bit signed value, and unknownKey shows that keys the reader does not
  // know are skipped, not refused. `allowWhileIdle` is left out on purpose, so that its default of
  // false can be checked beside a `repeating` that is set.
  const auto read = read_notification_options(args(R"({
    "id": -2147483648, "channelId": "c", "title": "T", "body": "B",
    "schedule": {"at": {"date": "2026-07-11T09:30:00.000Z", "repeating": true}},
    "largeBody": "L", "summary": "S", "actionTypeId": "A", "group": "G", "groupSummary": true,
    "sound": "Mail", "inboxLines": ["one", "two"], "icon": "i", "largeIcon": "li",
    "iconColor": "#fff", "attachments": [{"id": "a", "url": "https://x.test/a.png"}],
    "extra": {"k": [1, null]}, "ongoing": true, "autoCancel": true, "silent": true,
    "unknownKey": {"ignored": true}})"));
  // The streamed error() is evaluated only when the assertion fails, which matters because error()
  // may not be called on an expected that holds a value.
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->id, -2147483648);
  EXPECT_EQ(read->channel_id, "c");
  EXPECT_EQ(read->title, "T");
  EXPECT_EQ(read->body, "B");
  ASSERT_TRUE(read->schedule.has_value());
  // std::get throws if the variant holds another schedule shape, so this line also checks that
  // `at` was chosen. The assertion before it must stay, since dereferencing an empty optional is
  // undefined.
  const auto& at = std::get<ScheduleAt>(*read->schedule);
  EXPECT_EQ(at.date, "2026-07-11T09:30:00.000Z");
  EXPECT_TRUE(at.repeating);
  EXPECT_FALSE(at.allow_while_idle);
  EXPECT_EQ(read->large_body, "L");
  EXPECT_EQ(read->summary, "S");
  EXPECT_EQ(read->action_type_id, "A");
  EXPECT_EQ(read->group, "G");
  EXPECT_TRUE(read->group_summary);
  EXPECT_EQ(read->sound, "Mail");
  EXPECT_EQ(read->inbox_lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(read->icon, "i");
  EXPECT_EQ(read->large_icon, "li");
  EXPECT_EQ(read->icon_color, "#fff");
  // Must be an ASSERT: with an empty list the index on the next line would be out of range.
  ASSERT_EQ(read->attachments.size(), 1u);
  EXPECT_EQ(read->attachments[0].url, "https://x.test/a.png");
  EXPECT_EQ(read->extra, nlohmann::json::parse(R"({"k": [1, null]})"));
  EXPECT_TRUE(read->ongoing);
  EXPECT_TRUE(read->auto_cancel);
  EXPECT_TRUE(read->silent);
}

TEST(NotificationOptions, EmptyObjectGivesDefaults) {
  const auto read = read_notification_options(args("{}"));
  ASSERT_TRUE(read.has_value()) << read.error();
  // These are optionals, so the test is about presence and not content: an empty title would count
  // as present here.
  EXPECT_FALSE(read->id || read->title || read->body || read->sound || read->schedule);
  EXPECT_FALSE(read->silent || read->ongoing || read->auto_cancel || read->group_summary);
  EXPECT_TRUE(read->inbox_lines.empty() && read->attachments.empty());
  // A missing `extra` reads as an empty object, not as JSON null, so users of the field can look
  // up keys without a special case.
  EXPECT_EQ(read->extra, nlohmann::json::object());
}

TEST(NotificationOptions, ReadsScheduleShapes) {
  // Covers three states of an interval field: given, null and left out. A null `minute` reads as
  // absent, and `second` accepts 255 because the range is 0 to 255 and not that of a clock.
  const auto interval = read_notification_options(args(
      R"({"schedule": {"interval": {"interval": {"hour": 9, "minute": null, "second": 255},
                                    "allowWhileIdle": true}}})"));
  ASSERT_TRUE(interval.has_value()) << interval.error();
  const auto& fields = std::get<ScheduleInterval>(*interval->schedule);
  EXPECT_EQ(fields.interval.hour, 9);
  EXPECT_FALSE(fields.interval.minute.has_value());
  EXPECT_EQ(fields.interval.second, 255);
  EXPECT_TRUE(fields.allow_while_idle);

  // The kind is given in mixed case here, and in upper case in the edge values below, because
  // letter case does not count for this name.
  const auto every = read_notification_options(
      args(R"({"schedule": {"every": {"interval": "TwoWeeks", "count": 3}}})"));
  ASSERT_TRUE(every.has_value()) << every.error();
  EXPECT_EQ(std::get<ScheduleEvery>(*every->schedule).interval, EveryKind::kTwoWeeks);
  EXPECT_EQ(std::get<ScheduleEvery>(*every->schedule).count, 3);
}

// Accepted inputs whose reading is not otherwise checked above.
TEST(NotificationOptions, AcceptsValidEdgeValues) {
  // Each row sits on the edge of a rule: the largest 32-bit id, negative zero as an integer, null
  // for keys that may be empty, 29 February in a leap year with an offset other than Z, an
  // interval with no fields, and a count of 0. The last row needs Unicode lower-casing: U+212A
  // becomes a plain k, so the text matches `week`, which ASCII-only folding would miss.
  const char* const accepted[] = {
      R"({"id": 2147483647})",
      R"({"id": -0})",
      R"({"title": null, "body": null, "sound": null, "schedule": null, "channelId": null})",
      R"({"silent": true})",
      R"({"schedule": {"at": {"date": "2024-02-29T23:59:59+05:30"}}})",
      R"({"schedule": {"interval": {"interval": {}}}})",
      R"({"schedule": {"every": {"interval": "SECOND", "count": 0}}})",
      R"({"schedule": {"every": {"interval": "wee\u212a", "count": 1}}})",  // Kelvin sign
                                                                            // lower-cases to k
  };
  // The failing input is printed with its error, since all rows share one test and the position in
  // the list would not be reported.
  for (const char* options : accepted) {
    const auto read = read_notification_options(args(options));
    EXPECT_TRUE(read.has_value()) << options << " -> " << read.error();
  }
}

// A page controls the nesting depth; reading must not recurse once per level.
TEST(NotificationOptions, ReadsDeeplyNestedExtra) {
  // One stack frame per level would need 200,000 frames, enough to exhaust a usual stack. The
  // brackets make one array nested that deep, and the two closing braces end `extra` and the
  // options object.
  constexpr std::size_t kDepth = 200'000;
  const auto read = read_notification_options(
      args(R"({"extra":{"deep":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}}"));
  ASSERT_TRUE(read.has_value()) << read.error();
  // Looks at the top level only. Comparing or dumping the value would itself recurse once per
  // level and defeat the test.
  EXPECT_TRUE(read->extra.contains("deep"));
}

// One refused input. The name becomes part of the test's name, so it must be unique in the table
// and hold only letters, digits and underscores. args_text is the whole args text, not just the
// options, so a row can also spoil the outer object.
struct Refusal {
  const char* name;
  std::string args_text;
  std::string error;  // the full reply text
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. It shows
// the short name in place of the full texts.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class NotificationOptionsRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(NotificationOptionsRefusal, GivesTheReplyText) {
  const auto read = read_notification_options(GetParam().args_text);
  // Stops here if the input was accepted, because error() on an expected that holds a value is
  // undefined.
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), GetParam().error);
}

// A std::string copy, because a string_view cannot be joined to a literal with + in the table
// below.
const std::string kI(kInvalid);

// The rows also fix which error wins. Both dates in DuplicateNested are invalid, yet the repeated
// key is reported, and ScheduleTwoShapes complains of the two shapes before the missing `date`
// inside `at`. Paths count from zero, so `inboxLines[1]` is the second line. Ids just outside the
// range, 2147483648 and -2147483649, are echoed digit for digit, as is 18446744073709551615, which
// does not fit a signed 64-bit integer. 1.0 is refused although it is whole, because it is written
// as a fraction. Unknown `every` kinds are reported without a path.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationOptionsRefusal,
    testing::Values(
        Refusal{"MissingOptions", "{}", "command notify missing required key options"},
        Refusal{"ArgsNotObject", "[1]", "command notify missing required key options"},
        Refusal{"OptionsNull", args("null"), kI + "expected an object, found null"},
        Refusal{"MalformedText", R"({"options":)", kI + "malformed JSON"},
        Refusal{"DuplicateTitle", args(R"({"title":"a","title":"b"})"),
                kI + "duplicate key `title`"},
        Refusal{"DuplicateNested", args(R"({"schedule":{"at":{"date":"x","date":"y"}}})"),
                kI + "duplicate key `date`"},
        Refusal{"DuplicateOptions", R"({"options":{},"options":{}})",
                kI + "duplicate key `options`"},
        Refusal{"SilentNull", args(R"({"silent":null})"),
                kI + "`silent`: expected a boolean, found null"},
        Refusal{"OngoingString", args(R"({"ongoing":"yes"})"),
                kI + "`ongoing`: expected a boolean, found string"},
        Refusal{"TitleNumber", args(R"({"title":5})"),
                kI + "`title`: expected a string, found number 5"},
        Refusal{"InboxLinesNull", args(R"({"inboxLines":null})"),
                kI + "`inboxLines`: expected an array of strings, found null"},
        Refusal{"InboxLineNumber", args(R"({"inboxLines":["a",2]})"),
                kI + "`inboxLines[1]`: expected a string, found number 2"},
        Refusal{"ExtraArray", args(R"({"extra":[]})"),
                kI + "`extra`: expected an object, found array"},
        Refusal{"AttachmentWithoutUrl", args(R"({"attachments":[{"id":"a"}]})"),
                kI + "`attachments[0]`: missing key `url`"},
        Refusal{"IdFraction", args(R"({"id":1.5})"),
                kI + "`id`: expected an integer from -2147483648 to 2147483647, found number 1.5"},
        Refusal{"IdWholeFloat", args(R"({"id":1.0})"),
                kI + "`id`: expected an integer from -2147483648 to 2147483647, found number 1.0"},
        Refusal{"IdTooLarge", args(R"({"id":2147483648})"),
                kI + "`id`: expected an integer from -2147483648 to 2147483647, found number "
                     "2147483648"},
        Refusal{"IdTooSmall", args(R"({"id":-2147483649})"),
                kI + "`id`: expected an integer from -2147483648 to 2147483647, found number "
                     "-2147483649"},
        Refusal{"IdHuge", args(R"({"id":18446744073709551615})"),
                kI + "`id`: expected an integer from -2147483648 to 2147483647, found number "
                     "18446744073709551615"},
        Refusal{"IdNull", args(R"({"id":null})"),
                kI + "`id`: expected an integer from -2147483648 to 2147483647, found null"},
        Refusal{"ScheduleTwoShapes", args(R"({"schedule":{"at":{},"every":{}}})"),
                kI + "`schedule`: expected null or an object with one of the keys `at`, "
                     "`interval`, `every`, found object"},
        Refusal{"ScheduleUnknownShape", args(R"({"schedule":{"on":{}}})"),
                kI + "`schedule`: unknown schedule kind `on`"},
        Refusal{"AtWithoutDate", args(R"({"schedule":{"at":{}}})"),
                kI + "`schedule.at`: missing key `date`"},
        Refusal{"AtDateWithoutOffset",
                args(R"({"schedule":{"at":{"date":"2026-07-11T09:30:00"}}})"),
                kI + "`schedule.at.date`: expected an ISO 8601 date-time with UTC offset"},
        Refusal{"AtDateFeb30", args(R"({"schedule":{"at":{"date":"2026-02-30T09:30:00Z"}}})"),
                kI + "`schedule.at.date`: expected an ISO 8601 date-time with UTC offset"},
        Refusal{"AtRepeatingNull",
                args(R"({"schedule":{"at":{"date":"2026-07-11T09:30:00Z","repeating":null}}})"),
                kI + "`schedule.at.repeating`: expected a boolean, found null"},
        Refusal{"IntervalFieldTooLarge",
                args(R"({"schedule":{"interval":{"interval":{"day":256}}}})"),
                kI + "`schedule.interval.interval.day`: expected an integer from 0 to 255, found "
                     "number 256"},
        Refusal{"IntervalFieldNegative",
                args(R"({"schedule":{"interval":{"interval":{"weekday":-1}}}})"),
                kI + "`schedule.interval.interval.weekday`: expected an integer from 0 to 255, "
                     "found number -1"},
        Refusal{"IntervalWithoutFields", args(R"({"schedule":{"interval":{}}})"),
                kI + "`schedule.interval`: missing key `interval`"},
        Refusal{"EveryUnknownKind",
                args(R"({"schedule":{"every":{"interval":"Fortnight","count":1}}})"),
                kI + "unknown every kind 'Fortnight'"},
        Refusal{"EveryPluralKind", args(R"({"schedule":{"every":{"interval":"days","count":1}}})"),
                kI + "unknown every kind 'days'"},
        Refusal{"EveryWithoutCount", args(R"({"schedule":{"every":{"interval":"day"}}})"),
                kI + "`schedule.every`: missing key `count`"},
        Refusal{"EveryCountFraction",
                args(R"({"schedule":{"every":{"interval":"day","count":2.5}}})"),
                kI + "`schedule.every.count`: expected an integer from 0 to 255, found number "
                     "2.5"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::notify
