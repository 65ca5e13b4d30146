/*
 * Turns one component's pattern text into a matcher and runs it on component values. compile
 * parses the text into parts, derives the pattern string and the expression from them, then picks
 * a shape: a lone wildcard or plain text needs no RE2, and the rest is translated and compiled.
 * matches and exec both branch on that shape, and regexp_ is set only for kGeneral, so a new shape
 * must be handled in both. Failures in parsing, translation or RE2 compilation return as error
 * text.
 */
#include "support/url/pattern_component.h"

#include <re2/re2.h>

#include <algorithm>

#include "support/url/code_points.h"

namespace velmo::url::detail {
namespace {

// The generated expressions use ECMAScript syntax (with the "v" flag). Spellings the
// engine writes differently are translated; class set notation it lacks is refused
// rather than read as plain characters.
std::expected<std::string, std::string> to_engine_syntax(std::string_view source) {
  std::string out;
  bool in_class = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const std::string_view rest = source.substr(i);
    if (source[i] == '\\' && i + 1 < source.size()) {
      if (source[i + 1] == 'q' && in_class)
        return std::unexpected("string literals \\q{...} in classes are not supported");
      // An escape is copied as a pair, so "\[" or "\]" does not switch in_class.
      out += source.substr(i, 2);
      ++i;
    } else if (in_class) {
      if (rest.starts_with("&&") || rest.starts_with("--"))
        return std::unexpected("class set operations (\"&&\", \"--\") are not supported");
      // RE2 could otherwise read the inner "[" as the start of a POSIX class such as "[:alpha:]".
      if (source[i] == '[') return std::unexpected("nested character classes are not supported");
      if (source[i] == ']') in_class = false;
      out.push_back(source[i]);
    } else if (rest.starts_with("[^]")) {
      // RE2 would take this "]" as a class member, so the class becomes a dot that matches
      // newlines too. Adding 2 plus the loop's own step passes all three characters.
      out += "(?s:.)";
      i += 2;
    } else if (source[i] == '[') {
      in_class = true;
      out.push_back('[');
      // A "]" or "^]" right after "[" would be a literal to the engine but ends or
      // negates an empty class here; leave such classes to the engine's error.
    } else if (rest.starts_with("(?<") && !rest.starts_with("(?<=") && !rest.starts_with("(?<!")) {
      // "(?<id>x)" becomes "(?P<id>x)". Look-behind keeps its spelling, so RE2 rejects it.
      out += "(?P<";
      i += 2;
    } else {
      out.push_back(source[i]);
    }
  }
  return out;
}

}  // namespace

// Defaulted here because unique_ptr needs the complete RE2 type to destroy it, and the header only
// forward-declares it.
PatternComponent::PatternComponent(PatternComponent&&) noexcept = default;
PatternComponent& PatternComponent::operator=(PatternComponent&&) noexcept = default;
PatternComponent::~PatternComponent() = default;

std::expected<PatternComponent, std::string> PatternComponent::compile(
    std::string_view input, const EncodingCallback& encode, const ComponentOptions& options) {
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts) return std::unexpected(parts.error());
  PatternComponent component;
  component.pattern_string_ = generate_pattern_string(*parts, options);
  component.has_regexp_groups_ = std::any_of(
      parts->begin(), parts->end(), [](const Part& p) { return p.type == PartType::kRegexp; });
  GeneratedRegexp generated = generate_regexp(*parts, options);
  component.names_ = std::move(generated.names);

  // A modifier, prefix or suffix changes what a single part accepts: optional fixed text, for one,
  // also matches empty input. Such parts must go to the engine.
  const auto only = [&](PartType type) {
    return parts->size() == 1 && (*parts)[0].type == type &&
           (*parts)[0].modifier == Modifier::kNone && (*parts)[0].prefix.empty() &&
           (*parts)[0].suffix.empty();
  };
  if (only(PartType::kFullWildcard)) {
    component.shape_ = Shape::kAnything;
    return component;
  }
  // Exact text is compared byte for byte, so case-insensitive patterns cannot take this path. An
  // empty part list matches only empty input.
  if (!options.ignore_case && (parts->empty() || only(PartType::kFixedText))) {
    component.shape_ = Shape::kExactText;
    component.exact_text_ = parts->empty() ? "" : (*parts)[0].value;
    return component;
  }

  RE2::Options engine_options;
  engine_options.set_encoding(RE2::Options::EncodingUTF8);
  engine_options.set_case_sensitive(!options.ignore_case);
  engine_options.set_log_errors(false);
  const auto source = to_engine_syntax(generated.source);
  if (!source)
    return std::unexpected(concat("pattern \"", input, "\" is refused: ", source.error()));
  component.regexp_ = std::make_unique<RE2>(*source, engine_options);
  if (!component.regexp_->ok())
    return std::unexpected(concat(
        "pattern \"", input, "\" has a regular expression the linear-time matcher cannot run: ",
        component.regexp_->error()));
  // exec reads one slot per name, so the count must not fall below names_.size().
  component.group_count_ =
      std::max<std::size_t>(component.names_.size(),
                            static_cast<std::size_t>(component.regexp_->NumberOfCapturingGroups()));
  for (const Part& part : *parts) {
    // exec looks these flags up by name index, and fixed text has no name there.
    if (part.type == PartType::kFixedText) continue;
    component.bare_optional_.push_back(part.modifier == Modifier::kOptional &&
                                       part.prefix.empty() && part.suffix.empty());
  }

  return component;
}

bool PatternComponent::matches(std::string_view input) const {
  switch (shape_) {
    case Shape::kAnything:
      return true;
    case Shape::kExactText:
      return input == exact_text_;
    case Shape::kGeneral:
      break;
  }
  return RE2::FullMatch(re2::StringPiece(input.data(), input.size()), *regexp_);
}

std::optional<ComponentResult> PatternComponent::exec(std::string_view input) const {
  ComponentResult result{std::string(input), {}};
  if (shape_ == Shape::kAnything) {
    // This shape comes from exactly one wildcard part, whose group name is names_[0]; its capture
    // is the whole input.
    result.groups[names_[0]] = std::string(input);
    return result;
  }
  if (shape_ == Shape::kExactText) {
    if (input != exact_text_) return std::nullopt;
    return result;
  }
  // Slot 0 receives the whole match, so the group for names_[i] is in slot i + 1.
  std::vector<re2::StringPiece> groups(group_count_ + 1);
  // RE2's own string view type: std::string_view in older releases, Abseil's in newer ones.
  if (!regexp_->Match(re2::StringPiece(input.data(), input.size()), 0, input.size(), RE2::ANCHOR_BOTH, groups.data(),
                      static_cast<int>(groups.size())))
    return std::nullopt;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const re2::StringPiece& group = groups[i + 1];
    // An optional group's iteration never matches empty in ECMAScript: such a group
    // is unmatched there, where the engine reports an empty capture.
    if (group.data() == nullptr || (bare_optional_[i] && group.empty())) {
      result.groups[names_[i]] = std::nullopt;
    } else {
      // The slot is a view into input; copying it lets the result outlive the caller's text.
      result.groups[names_[i]] = std::string(group.data(), group.size());
    }
  }
  return result;
}

}  // namespace velmo::url::detail
