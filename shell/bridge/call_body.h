// A call's arguments as JSON text, with what keeps the text alive: the text itself, or the
// transport's message it arrived in. The transport hands the body to the workers as it came,
// so the thread that receives calls copies none of it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace velmo::shell {

class CallBody {
 public:
  CallBody() = default;
  explicit CallBody(std::string text) {
    auto owned = std::make_shared<const std::string>(std::move(text));
    text_ = *owned;
    owner_ = std::move(owned);
  }
  // `text` stays valid while `owner` lives; `owner` may be released on any thread.
  CallBody(std::shared_ptr<const void> owner, std::string_view text)
      : owner_(std::move(owner)), text_(text) {}

  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }

 private:
  std::shared_ptr<const void> owner_;
  std::string_view text_;
};

}  // namespace velmo::shell
