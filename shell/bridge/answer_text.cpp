/*
 * Serializes compactly, without line breaks and without escaping valid non-ASCII characters.
 */
#include "shell/bridge/answer_text.h"

namespace velmo::shell {

std::string answer_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace velmo::shell
