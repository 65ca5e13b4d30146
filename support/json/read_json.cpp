#include "support/json/read_json.h"

#include <utility>
#include <vector>

namespace velmo::json {
namespace {

using Json = nlohmann::json;

std::unexpected<ReadError> malformed() {
  return std::unexpected(ReadError{ReadFailure::kMalformed, "malformed JSON"});
}

// Builds the value from the parser's events, keeping an explicit stack of open containers.
class BoundedBuilder {
 public:
  explicit BoundedBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

  bool null() { return place(Json(nullptr)); }
  bool boolean(bool value) { return place(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return place(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return place(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return place(Json(value));
  }
  bool string(Json::string_t& value) { return place(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return place(Json(std::move(value))); }

  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    Json& object = *open_.back();
    if (!duplicate_ && object.contains(name)) duplicate_ = name;
    member_ = &object[name];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    failure_ = ReadFailure::kMalformed;
    return false;
  }

  std::expected<ReadJson, ReadError> result(bool parsed) {
    if (parsed) return ReadJson{std::move(root_), std::move(duplicate_)};
    if (failure_ == ReadFailure::kTooDeep) {
      return std::unexpected(ReadError{
          ReadFailure::kTooDeep, "nested deeper than " + std::to_string(max_depth_) + " levels"});
    }
    return malformed();
  }

 private:
  // Puts a finished value where the parser is: the root, the next array element or the
  // member whose key came last.
  Json* put(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool place(Json value) {
    put(std::move(value));
    return true;
  }
  bool open(Json::value_t type) {
    if (open_.size() >= max_depth_) {
      failure_ = ReadFailure::kTooDeep;
      return false;
    }
    open_.push_back(put(Json(type)));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  std::size_t max_depth_;
  Json root_;
  std::vector<Json*> open_;
  Json* member_ = nullptr;
  std::optional<std::string> duplicate_;
  ReadFailure failure_ = ReadFailure::kMalformed;
};

}  // namespace

std::expected<ReadJson, ReadError> read_json(std::string_view text, ReadLimits limits) {
  // The parser takes a NUL byte for the end of the text and would drop what follows it. A raw
  // NUL has no place anywhere in JSON text (inside a string it must be escaped), so a text
  // that holds one is malformed.
  if (text.find('\0') != std::string_view::npos) return malformed();
  BoundedBuilder builder(limits.max_depth);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.result(parsed);
}

}  // namespace velmo::json
