/*
 * Compiles a glob into a list of steps, then matches text against that list. Each step other than
 * a star consumes exactly one byte, while a star consumes any number, including none. Syntax
 * errors surface only in compile, so matching has no error path. An empty pattern has no steps and
 * matches only empty text.
 */
#include "support/glob/glob.h"

namespace velmo::support {
namespace {

unsigned char byte_at(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

}  // namespace

std::expected<Glob, std::string> Glob::compile(std::string_view pattern) {
  std::vector<Step> steps;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    Step step;
    if (c == '*') {
      ++i;
      // A run of stars means the same as one.
      if (steps.empty() || !steps.back().any_run) {
        step.any_run = true;
        steps.push_back(step);
      }
      continue;
    }
    if (c == '?') {
      step.accepts.set();
      ++i;
    } else if (c == '[') {
      const std::size_t open = i++;
      bool negated = false;
      if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        negated = true;
        ++i;
      }
      bool closed = false;
      bool first = true;
      while (i < pattern.size()) {
        // A "]" in first place is a member, so "[]a]" accepts "]" or "a", while "[]" counts as
        // unclosed.
        if (pattern[i] == ']' && !first) {
          closed = true;
          ++i;
          break;
        }
        first = false;
        const unsigned char low = byte_at(pattern, i);
        // A "-" just before "]" fails this test and is added as a literal on a later pass.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
          const unsigned char high = byte_at(pattern, i + 2);
          if (high < low) {
            return std::unexpected("glob pattern \"" + std::string(pattern) +
                                   "\" has a reversed range at offset " + std::to_string(i));
          }
          // The counter is wider than a byte; an unsigned char would wrap at 255 and never end the
          // loop.
          for (unsigned v = low; v <= high; ++v) step.accepts.set(v);
          i += 3;
        } else {
          step.accepts.set(low);
          ++i;
        }
      }
      if (!closed) {
        return std::unexpected("glob pattern \"" + std::string(pattern) +
                               "\" has an unclosed \"[\" at offset " + std::to_string(open));
      }
      // Flipping waits until the members are complete, since it inverts the whole set.
      if (negated) step.accepts.flip();
    } else {
      step.accepts.set(byte_at(pattern, i));
      ++i;
    }
    steps.push_back(step);
  }
  return Glob(std::string(pattern), std::move(steps));
}

bool Glob::matches(std::string_view text) const {
  // Greedy matching that remembers only the last "*": when a later step fails, that star
  // takes one more byte. Earlier stars never need to be revisited.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = kNone;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < steps_.size() && steps_[p].any_run) {
      // The star first takes nothing; its position and the text offset are kept for a retry.
      star = p++;
      star_text = t;
    } else if (p < steps_.size() && steps_[p].accepts.test(byte_at(text, t))) {
      ++p;
      ++t;
    } else if (star != kNone) {
      // For "a*bc" on "abbc", "c" fails at offset 2, so the star takes the first "b" and matching
      // resumes there with "b".
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < steps_.size() && steps_[p].any_run) ++p;
  // Steps left over still need a byte, so "ab?" does not match "ab".
  return p == steps_.size();
}

}  // namespace velmo::support
