// The options record of the "notify" command and its reader.
#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmo::notify {

struct Attachment {
  std::string id;
  std::string url;
};

struct ScheduleAt {
  std::string date;  // ISO 8601 date-time with UTC offset, as sent
  bool repeating = false;
  bool allow_while_idle = false;
};

struct IntervalFields {
  std::optional<std::uint8_t> year, month, day, weekday, hour, minute, second;
};
struct ScheduleInterval {
  IntervalFields interval;
  bool allow_while_idle = false;
};

enum class EveryKind { kYear, kMonth, kTwoWeeks, kWeek, kDay, kHour, kMinute, kSecond };
struct ScheduleEvery {
  EveryKind interval = EveryKind::kDay;
  std::uint8_t count = 0;
  bool allow_while_idle = false;
};

using Schedule = std::variant<ScheduleAt, ScheduleInterval, ScheduleEvery>;

// Every key a page may send; most are read only so that a wrong type is refused.
struct NotificationOptions {
  std::optional<std::int32_t> id;
  std::optional<std::string> channel_id;
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::optional<Schedule> schedule;
  std::optional<std::string> large_body;
  std::optional<std::string> summary;
  std::optional<std::string> action_type_id;
  std::optional<std::string> group;
  bool group_summary = false;
  std::optional<std::string> sound;
  std::vector<std::string> inbox_lines;
  std::optional<std::string> icon;
  std::optional<std::string> large_icon;
  std::optional<std::string> icon_color;
  std::vector<Attachment> attachments;
  nlohmann::json extra = nlohmann::json::object();
  bool ongoing = false;
  bool auto_cancel = false;
  bool silent = false;
};

// Reads the "notify" arguments ({"options": {...}}) as the bridge parsed them; a key that an
// object of the arguments held twice (`duplicate_key`) refuses the call. The error is the
// command's reply text: "command notify missing required key options" or
// "invalid args `options` for command `notify`: <what does not fit>".
std::expected<NotificationOptions, std::string> read_notification_options(
    nlohmann::json args, const std::optional<std::string>& duplicate_key);

// The same from the JSON text the page sent.
std::expected<NotificationOptions, std::string> read_notification_options(
    std::string_view args_json_text);

}  // namespace velmo::notify
