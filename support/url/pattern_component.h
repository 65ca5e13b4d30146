// One compiled URL Pattern component: its pattern string, its part list and the
// linear-time matcher built from it.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/url/pattern_parser.h"
#include "support/url/url_pattern.h"

namespace re2 {
class RE2;
}

namespace velmo::url::detail {

class PatternComponent {
 public:
  static std::expected<PatternComponent, std::string> compile(std::string_view input,
                                                              const EncodingCallback& encode,
                                                              const ComponentOptions& options);
  PatternComponent(PatternComponent&&) noexcept;
  PatternComponent& operator=(PatternComponent&&) noexcept;
  ~PatternComponent();

  const std::string& pattern_string() const { return pattern_string_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }
  bool matches(std::string_view input) const;
  std::optional<ComponentResult> exec(std::string_view input) const;

 private:
  // Patterns common enough to skip the regular-expression engine.
  enum class Shape { kGeneral, kAnything, kExactText };

  PatternComponent() = default;

  std::string pattern_string_;
  std::vector<std::string> names_;
  std::vector<bool> bare_optional_;  // per name: "(...)?" with no prefix or suffix
  std::size_t group_count_ = 0;
  bool has_regexp_groups_ = false;
  Shape shape_ = Shape::kGeneral;
  std::string exact_text_;
  std::unique_ptr<re2::RE2> regexp_;
};

}  // namespace velmo::url::detail
