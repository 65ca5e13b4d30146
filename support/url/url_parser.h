// The basic URL parser state machine, with the state overrides the URL setters
// and URL Pattern canonicalisation use.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/url_record.h"

namespace velmo::url::detail {

enum class ParserState {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kHostname,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

// Parses `input` into `url`. Without a state override `url` must be a fresh record;
// with one, `url` is modified in place as the URL setters do.
std::expected<void, std::string> basic_parse(std::string_view input, const Url::Record* base,
                                             Url::Record& url,
                                             std::optional<ParserState> state_override = {});

}  // namespace velmo::url::detail
