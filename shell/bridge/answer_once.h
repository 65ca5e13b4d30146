// A Responder that delivers exactly one result, whatever its handler does with it.
#pragma once

#include "command/command_group.h"

namespace velmo::shell {

// Wraps `deliver`: the first result goes through and later ones are dropped. When the last
// copy goes unanswered (a handler lost it, or its task was never run), `unanswered` is
// delivered instead, so the page's promise always settles.
Responder answer_once(Responder deliver, std::string unanswered);

}  // namespace velmo::shell
