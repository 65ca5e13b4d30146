/*
 * Turns the JSON arguments of the command into a NotificationOptions record, or into one error
 * text. Text is parsed first and then takes the same path as a value that is already parsed: the
 * "options" object is found, and a table of keys pairs each known key with a reader and the member
 * it fills. Readers for nested values pass a growing path down, so that an error can name the
 * exact place. The first error ends the reading, and no partial record is returned. The arguments
 * are owned and mutable, because one reader moves its value out.
 */
#include "notify/notification_options.h"

#include <unicode/ustring.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "notify/iso_datetime.h"
#include "notify/strict_json.h"

namespace velmo::notify {
namespace {

using Json = nlohmann::json;
using Status = std::expected<void, std::string>;
template <typename T>
using Read = std::expected<T, std::string>;

std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    default:
      // Numbers show their value, since a number of the right kind can still be out of range.
      return "number " + value.dump();
  }
}

// "`<path>`: <message>", or the message alone at the top. Appended piece by piece: GCC 12
// at -O2 reports a false -Wrestrict for `"x" + std::string(...)`.
std::unexpected<std::string> at_path(std::string_view path, std::string_view message) {
  std::string text;
  if (!path.empty()) text.append("`").append(path).append("`: ");
  text.append(message);
  return std::unexpected(std::move(text));
}

// For a count of 300 the text reads "`schedule.every.count`: expected an integer from 0 to 255,
// found number 300".
std::unexpected<std::string> type_error(std::string_view path, std::string_view expected,
                                        const Json& found) {
  return at_path(
      path, std::string("expected ").append(expected).append(", found ").append(describe(found)));
}

std::string join(std::string_view path, std::string_view key) {
  return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

// A null pointer means the key is absent; a key holding JSON null gives a valid pointer, so
// callers can tell the two apart. The pointer refers into the object and must not outlive it.
const Json* member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

Read<std::string> text(const Json& value, std::string_view path) {
  if (!value.is_string()) return type_error(path, "a string", value);
  return value.get<std::string>();
}

Read<std::optional<std::string>> text_or_null(const Json& value, std::string_view path) {
  if (value.is_null()) return std::nullopt;
  return text(value, path);
}

Read<bool> flag(const Json& value, std::string_view path) {
  if (!value.is_boolean()) return type_error(path, "a boolean", value);
  return value.get<bool>();
}

// A boolean key that defaults to false when absent; null is a type error.
Read<bool> flag_in(const Json& object, std::string_view path, std::string_view key) {
  const Json* value = member(object, key);
  return value ? flag(*value, join(path, key)) : false;
}

// Integers only: 3.0 or 1e2 arrive as floating-point numbers and are refused like 2.5.
template <typename Int>
Read<Int> whole_number(const Json& value, std::string_view path, std::string_view expected) {
  constexpr auto kLow = std::numeric_limits<Int>::min();
  constexpr auto kHigh = std::numeric_limits<Int>::max();
  // The unsigned test must come first, because is_number_integer is also true for unsigned
  // numbers. Read as signed, 18446744073709551615 would turn into -1 and pass as a 32-bit integer.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= static_cast<std::uint64_t>(kHigh)) return static_cast<Int>(n);
  } else if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    // Negative numbers arrive here. For an 8-bit unsigned target the low bound is 0, so -1 falls
    // through to the type error.
    if (n >= static_cast<std::int64_t>(kLow) && n <= static_cast<std::int64_t>(kHigh)) {
      return static_cast<Int>(n);
    }
  }
  return type_error(path, expected, value);
}

Read<std::uint8_t> count(const Json& value, std::string_view path) {
  return whole_number<std::uint8_t>(value, path, "an integer from 0 to 255");
}

// Returns the value under the key, not the object. A null value counts as present and is left to
// the next reader to refuse. The error's path is that of the enclosing object.
Read<const Json*> object_with_key(const Json& object, std::string_view path, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return at_path(path, std::string("missing key `").append(key).append("`"));
  return value;
}

// Full Unicode lower case in the root locale. Only ICU's C API: Windows's icu.dll has no other.
// Invalid UTF-8 becomes U+FFFD; lower-casing can lengthen the text, hence the second try.
std::string lower_case(std::string_view value) {
  const auto length = static_cast<int32_t>(value.size());
  // UTF-16 never needs more units than UTF-8 has bytes, so the input's size is enough. Lengths are
  // passed explicitly throughout, so no room for a terminator is needed.
  std::u16string wide(value.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t wide_length = 0;
  u_strFromUTF8WithSub(wide.data(), length, &wide_length, value.data(), length, 0xFFFD, nullptr,
                       &status);
  if (U_FAILURE(status)) return std::string(value);
  std::u16string lowered(wide_length, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // ICU functions do nothing when handed a failed status, so the overflow of the first try must
    // be cleared before the second.
    status = U_ZERO_ERROR;
    const int32_t needed = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()),
                                        wide.data(), wide_length, "", &status);
    // Grows the buffer after an overflow and trims it after a success. U+0130, one unit, becomes
    // "i" plus a combining dot: the first try asks for two units and the second fits.
    lowered.resize(needed);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  if (U_FAILURE(status)) return std::string(value);
  // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
  // units.
  std::string utf8(lowered.size() * 3, '\0');
  int32_t utf8_length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8_length, lowered.data(),
              static_cast<int32_t>(lowered.size()), &status);
  if (U_FAILURE(status)) return std::string(value);
  utf8.resize(utf8_length);
  return utf8;
}

Read<EveryKind> every_kind(const Json& value, std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, EveryKind>, 8> kKinds{{
      {"year", EveryKind::kYear},
      {"month", EveryKind::kMonth},
      {"twoweeks", EveryKind::kTwoWeeks},
      {"week", EveryKind::kWeek},
      {"day", EveryKind::kDay},
      {"hour", EveryKind::kHour},
      {"minute", EveryKind::kMinute},
      {"second", EveryKind::kSecond},
  }};
  auto sent = text(value, path);
  if (!sent) return std::unexpected(sent.error());
  // Only the case is forgiven: "TwoWeeks" matches "twoweeks", but "two weeks" does not. The error
  // below quotes the word as it was sent and carries no path.
  const std::string lowered = lower_case(*sent);
  for (const auto& [word, kind] : kKinds) {
    if (lowered == word) return kind;
  }
  return std::unexpected("unknown every kind '" + *sent + "'");
}

Read<ScheduleAt> schedule_at(const Json& value, std::string_view path) {
  if (!value.is_object()) return type_error(path, "an object", value);
  ScheduleAt at;
  const auto date = object_with_key(value, path, "date");
  if (!date) return std::unexpected(date.error());
  const std::string date_path = join(path, "date");
  auto date_text = text(**date, date_path);
  if (!date_text) return std::unexpected(date_text.error());
  if (!is_iso_datetime_with_offset(*date_text)) {
    return at_path(date_path, "expected an ISO 8601 date-time with UTC offset");
  }
  // The text is kept as sent, offset included; the check does not convert it.
  at.date = std::move(*date_text);
  const auto repeating = flag_in(value, path, "repeating");
  if (!repeating) return std::unexpected(repeating.error());
  at.repeating = *repeating;
  const auto idle = flag_in(value, path, "allowWhileIdle");
  if (!idle) return std::unexpected(idle.error());
  at.allow_while_idle = *idle;
  return at;
}

// The key "interval" occurs twice, once as the schedule's shape and once inside it: {"interval":
// {"interval": {"hour": 9, "minute": 30}}}. "allowWhileIdle" belongs beside the inner one, and
// errors name paths such as `schedule.interval.interval.hour`.
Read<ScheduleInterval> schedule_interval(const Json& value, std::string_view path) {
  if (!value.is_object()) return type_error(path, "an object", value);
  const auto fields = object_with_key(value, path, "interval");
  if (!fields) return std::unexpected(fields.error());
  const std::string fields_path = join(path, "interval");
  if (!(*fields)->is_object()) return type_error(fields_path, "an object", **fields);
  static constexpr std::array<
      std::pair<std::string_view, std::optional<std::uint8_t> IntervalFields::*>, 7>
      kFields{{
          {"year", &IntervalFields::year},
          {"month", &IntervalFields::month},
          {"day", &IntervalFields::day},
          {"weekday", &IntervalFields::weekday},
          {"hour", &IntervalFields::hour},
          {"minute", &IntervalFields::minute},
          {"second", &IntervalFields::second},
      }};
  ScheduleInterval interval;
  for (const auto& [key, field] : kFields) {
    const Json* part = member(**fields, key);
    // Null means the same as an absent key here, unlike for the flags. An empty object is accepted
    // and sets no field.
    if (!part || part->is_null()) continue;
    const auto n = count(*part, join(fields_path, key));
    if (!n) return std::unexpected(n.error());
    interval.interval.*field = *n;
  }
  const auto idle = flag_in(value, path, "allowWhileIdle");
  if (!idle) return std::unexpected(idle.error());
  interval.allow_while_idle = *idle;
  return interval;
}

// Both "interval" and "count" are required, as in {"every": {"interval": "day", "count": 2}}. Here
// "interval" is a word, not an object of fields, and a count of 0 is accepted.
Read<ScheduleEvery> schedule_every(const Json& value, std::string_view path) {
  if (!value.is_object()) return type_error(path, "an object", value);
  ScheduleEvery every;
  const auto kind = object_with_key(value, path, "interval");
  if (!kind) return std::unexpected(kind.error());
  const auto parsed_kind = every_kind(**kind, join(path, "interval"));
  if (!parsed_kind) return std::unexpected(parsed_kind.error());
  every.interval = *parsed_kind;
  const auto times = object_with_key(value, path, "count");
  if (!times) return std::unexpected(times.error());
  const auto parsed_times = count(**times, join(path, "count"));
  if (!parsed_times) return std::unexpected(parsed_times.error());
  every.count = *parsed_times;
  const auto idle = flag_in(value, path, "allowWhileIdle");
  if (!idle) return std::unexpected(idle.error());
  every.allow_while_idle = *idle;
  return every;
}

// A schedule is an object with exactly one key naming its shape.
Read<std::optional<Schedule>> schedule(const Json& value, std::string_view path) {
  if (value.is_null()) return std::nullopt;
  // The size test refuses an empty object as well as one with two shapes, so begin() below is
  // valid and is the only entry.
  if (!value.is_object() || value.size() != 1) {
    return type_error(path, "null or an object with one of the keys `at`, `interval`, `every`",
                      value);
  }
  const auto entry = value.begin();
  const std::string& shape = entry.key();
  const Json& body = entry.value();
  const std::string body_path = join(path, shape);
  // The three shape readers return different types; this lifts each result into the one return
  // type and passes errors on unchanged.
  auto wrap = [](auto read) -> Read<std::optional<Schedule>> {
    if (!read) return std::unexpected(read.error());
    return Schedule(std::move(*read));
  };
  if (shape == "at") return wrap(schedule_at(body, body_path));
  if (shape == "interval") return wrap(schedule_interval(body, body_path));
  if (shape == "every") return wrap(schedule_every(body, body_path));
  // Uses the schedule's own path, since the unknown key is already named in the message.
  return at_path(path, "unknown schedule kind `" + shape + "`");
}

// One wrong element refuses the whole list, and its error carries the index, as in
// `inboxLines[2]`. An empty array gives an empty list.
Read<std::vector<std::string>> text_list(const Json& value, std::string_view path) {
  if (!value.is_array()) return type_error(path, "an array of strings", value);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto line = text(value[i], std::string(path) + "[" + std::to_string(i) + "]");
    if (!line) return std::unexpected(line.error());
    lines.push_back(std::move(*line));
  }
  return lines;
}

Read<std::vector<Attachment>> attachment_list(const Json& value, std::string_view path) {
  if (!value.is_array()) return type_error(path, "an array of attachments", value);
  std::vector<Attachment> attachments;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string item_path = std::string(path) + "[" + std::to_string(i) + "]";
    const Json& item = value[i];
    if (!item.is_object()) return type_error(item_path, "an object", item);
    Attachment attachment;
    // Both keys are required and must hold strings. Looping over member pointers gives them the
    // same checks, with "id" reported first if both are wrong.
    for (auto [key, field] :
         {std::pair{"id", &Attachment::id}, std::pair{"url", &Attachment::url}}) {
      const auto part = object_with_key(item, item_path, key);
      if (!part) return std::unexpected(part.error());
      auto part_text = text(**part, join(item_path, key));
      if (!part_text) return std::unexpected(part_text.error());
      attachment.*field = std::move(*part_text);
    }
    attachments.push_back(std::move(attachment));
  }
  return attachments;
}

// Stores a successful read into a member of the record.
template <auto Member, auto Reader>
Status store(Json& value, std::string_view path, NotificationOptions& options) {
  // Reader is a template argument, so every instance is a plain function of one signature that the
  // table can point to. The value is passed as mutable, which suits readers taking a const
  // reference as well as the one that moves.
  auto read = Reader(value, path);
  if (!read) return std::unexpected(read.error());
  options.*Member = std::move(*read);
  return {};
}

Read<std::int32_t> id(const Json& value, std::string_view path) {
  return whole_number<std::int32_t>(value, path, "an integer from -2147483648 to 2147483647");
}

// Moved, not copied: copying a JSON value recurses once per nesting level, and a page may
// send "extra" nested deeply enough to overflow the stack.
Read<Json> object_of_anything(Json& value, std::string_view path) {
  if (!value.is_object()) return type_error(path, "an object", value);
  // The arguments lose this value, so it can be read only once.
  return std::move(value);
}

using NO = NotificationOptions;
struct OptionKey {
  std::string_view key;
  Status (*read)(Json& value, std::string_view path, NotificationOptions& options);
};
// The order of the rows decides which error is reported when several options are wrong, whatever
// their order in the text. Keep the array size equal to the number of rows: with fewer rows it
// would still compile, leaving entries with a null reader.
constexpr std::array<OptionKey, 20> kOptionKeys{{
    {"id", store<&NO::id, id>},
    {"channelId", store<&NO::channel_id, text_or_null>},
    {"title", store<&NO::title, text_or_null>},
    {"body", store<&NO::body, text_or_null>},
    {"schedule", store<&NO::schedule, schedule>},
    {"largeBody", store<&NO::large_body, text_or_null>},
    {"summary", store<&NO::summary, text_or_null>},
    {"actionTypeId", store<&NO::action_type_id, text_or_null>},
    {"group", store<&NO::group, text_or_null>},
    {"groupSummary", store<&NO::group_summary, flag>},
    {"sound", store<&NO::sound, text_or_null>},
    {"inboxLines", store<&NO::inbox_lines, text_list>},
    {"icon", store<&NO::icon, text_or_null>},
    {"largeIcon", store<&NO::large_icon, text_or_null>},
    {"iconColor", store<&NO::icon_color, text_or_null>},
    {"attachments", store<&NO::attachments, attachment_list>},
    {"extra", store<&NO::extra, object_of_anything>},
    {"ongoing", store<&NO::ongoing, flag>},
    {"autoCancel", store<&NO::auto_cancel, flag>},
    {"silent", store<&NO::silent, flag>},
}};

Read<NotificationOptions> options_record(Json& value) {
  if (!value.is_object()) return type_error("", "an object", value);
  NotificationOptions options;
  // The table drives the lookup, so keys it does not list are ignored and absent keys keep the
  // record's defaults. A key holding null does reach its reader, which accepts it for optional
  // texts and the schedule but refuses it for flags, lists, "id" and "extra".
  for (const auto& [key, read] : kOptionKeys) {
    if (const auto found = value.find(key); found != value.end()) {
      if (auto status = read(*found, key, options); !status) return std::unexpected(status.error());
    }
  }
  return options;
}

std::unexpected<std::string> invalid_options(const std::string& description) {
  return std::unexpected("invalid args `options` for command `notify`: " + description);
}

}  // namespace

std::expected<NotificationOptions, std::string> read_notification_options(
    nlohmann::json args, const std::optional<std::string>& duplicate_key) {
  // Comes before any option is read, so a repeated key is refused even when all the values would
  // be valid.
  if (duplicate_key) return invalid_options("duplicate key `" + *duplicate_key + "`");
  // Arguments that are not an object, such as an array, take the end iterator and so get the same
  // missing-key error as an object without "options".
  const auto options = args.is_object() ? args.find("options") : args.end();
  if (options == args.end()) return std::unexpected("command notify missing required key options");
  auto record = options_record(*options);
  if (!record) return invalid_options(record.error());
  return record;
}

std::expected<NotificationOptions, std::string> read_notification_options(
    std::string_view args_json_text) {
  auto args = parse_json_rejecting_duplicates(args_json_text);
  // A parse error gets the same prefix as a wrong option, although "options" has not been looked
  // up yet.
  if (!args) return invalid_options(args.error());
  // Handing over the parsed value by move avoids the recursive copy that deep nesting makes
  // dangerous.
  return read_notification_options(std::move(*args), std::nullopt);
}

}  // namespace velmo::notify
