// The constructor-string parser: splits "https://:user@*.example.com/path?q#h" into
// the components of a URLPatternInit by walking the lenient token list.
#include <cstddef>

#include "support/url/code_points.h"
#include "support/url/pattern_canonicalize.h"
#include "support/url/pattern_component.h"
#include "support/url/pattern_tokenizer.h"
#include "support/url/url_pattern.h"

namespace velmo::url {
namespace {

using detail::Token;
using detail::TokenType;

// The component being read. kInit lasts until a protocol is found or ruled out, and kAuthority
// only looks ahead to learn whether a username comes before the host.
enum class State {
  kInit,
  kProtocol,
  kAuthority,
  kUsername,
  kPassword,
  kHostname,
  kPort,
  kPathname,
  kSearch,
  kHash,
  kDone,
};

constexpr std::string_view kSpecialSchemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

// A state machine over the token list. Tokens from component_start_ up to index_ form the current
// component, which change_state stores when a separator ends it. Some text is read twice: when a
// later token reveals what the earlier ones were, the parser rewinds to the component's start and
// reads them again in the new state. An object serves one run, which moves the result out.
class ConstructorStringParser {
 public:
  ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  std::expected<PatternInit, std::string> run();

 private:
  // Past the end it yields the last token, so looking ahead needs no bounds check. The list must
  // not be empty.
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }
  // The text alone does not decide: the same character may be pattern syntax, so the token must
  // also be of a literal kind.
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::kChar || token.type == TokenType::kEscapedChar ||
           token.type == TokenType::kInvalidChar;
  }
  bool is_char(std::string_view value) const { return is_non_special_pattern_char(index_, value); }
  // A "?" may start the search or make the preceding group optional. After a name, regexp, closing
  // brace or asterisk it is a modifier, as in "/:id?"; elsewhere, as in "/a?q", it begins the
  // search.
  bool is_search_prefix() const {
    if (is_char("?")) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::kName && previous != TokenType::kRegexp &&
           previous != TokenType::kClose && previous != TokenType::kAsterisk;
  }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(index_ + 1, "/") &&
           is_non_special_pattern_char(index_ + 2, "/");
  }
  // Cuts from the original input rather than joining token values, so escapes and pattern syntax
  // survive as written. The current token, normally the separator, is left out.
  std::string make_component_string() const {
    const std::size_t start = safe_token(component_start_).index;
    const std::size_t end = tokens_[index_].index;
    return detail::encode_utf8(std::u32string_view(input_).substr(start, end - start));
  }
  void rewind() {
    index_ = component_start_;
    // With a zero increment, the addition at the end of the loop pass leaves index_ on the first
    // token of the component, which is then read in the new state.
    increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }
  void change_state(State new_state, std::size_t skip);
  std::expected<void, std::string> compute_protocol_matches_special_scheme();
  std::optional<std::string>* component(State state);

  std::u32string input_;
  std::vector<Token> tokens_;
  PatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  // While above zero, separators inside braces do not end a component.
  int group_depth_ = 0;
  int ipv6_bracket_depth_ = 0;
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::kInit;
};

// Null for the states that store nothing: kInit, kAuthority and kDone.
std::optional<std::string>* ConstructorStringParser::component(State state) {
  switch (state) {
    case State::kProtocol:
      return &result_.protocol;
    case State::kUsername:
      return &result_.username;
    case State::kPassword:
      return &result_.password;
    case State::kHostname:
      return &result_.hostname;
    case State::kPort:
      return &result_.port;
    case State::kPathname:
      return &result_.pathname;
    case State::kSearch:
      return &result_.search;
    case State::kHash:
      return &result_.hash;
    default:
      return nullptr;
  }
}

// Stores the component that ends here, fills in those that were jumped over, and starts the next
// one skip tokens further on. The storing must come first, as it depends on the old state_, index_
// and component_start_.
void ConstructorStringParser::change_state(State new_state, std::size_t skip) {
  if (auto* value = component(state_)) *value = make_component_string();
  if (state_ != State::kInit && new_state != State::kDone) {
    const bool before_host = state_ == State::kProtocol || state_ == State::kAuthority ||
                             state_ == State::kUsername || state_ == State::kPassword;
    const bool before_path = before_host || state_ == State::kHostname || state_ == State::kPort;
    if (before_host &&
        (new_state == State::kPort || new_state == State::kPathname ||
         new_state == State::kSearch || new_state == State::kHash) &&
        !result_.hostname)
      result_.hostname = "";
    if (before_path && (new_state == State::kSearch || new_state == State::kHash) &&
        !result_.pathname)
      result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
    if ((before_path || state_ == State::kPathname) && new_state == State::kHash && !result_.search)
      result_.search = "";
  }
  state_ = new_state;
  index_ += skip;
  component_start_ = index_;
  // The skip has already moved index_, so the loop must not advance it again.
  increment_ = 0;
}

// Compiles the protocol as a pattern and tries it on the special schemes, because it need not be
// literal: "http{s}?" can match "https". It must run before change_state moves component_start_
// past the protocol text.
std::expected<void, std::string>
ConstructorStringParser::compute_protocol_matches_special_scheme() {
  auto protocol =
      detail::PatternComponent::compile(make_component_string(), detail::canonicalize_protocol, {});
  if (!protocol) return std::unexpected(protocol.error());
  for (std::string_view scheme : kSpecialSchemes) {
    if (protocol->matches(scheme)) {
      protocol_matches_special_scheme_ = true;
      break;
    }
  }
  return {};
}

std::expected<PatternInit, std::string> ConstructorStringParser::run() {
  while (index_ < tokens_.size()) {
    increment_ = 1;
    if (tokens_[index_].type == TokenType::kEnd) {
      // No protocol separator turned up, so the string is relative; its first token decides which
      // component it starts with.
      if (state_ == State::kInit) {
        rewind();
        if (is_char("#")) {
          change_state(State::kHash, 1);
        } else if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else {
          change_state(State::kPathname, 0);
        }
        index_ += increment_;
        continue;
      }
      // The input ended without an "@", so what was scanned is the host.
      if (state_ == State::kAuthority) {
        rewind_and_set_state(State::kHostname);
        index_ += increment_;
        continue;
      }
      change_state(State::kDone, 0);
      break;
    }
    if (tokens_[index_].type == TokenType::kOpen) {
      ++group_depth_;
      index_ += increment_;
      continue;
    }
    // Tokens inside a group are passed over. The closing one falls through to the switch once the
    // depth is lowered.
    if (group_depth_ > 0) {
      if (tokens_[index_].type == TokenType::kClose) {
        --group_depth_;
      } else {
        index_ += increment_;
        continue;
      }
    }
    switch (state_) {
      case State::kInit:
        if (is_char(":")) rewind_and_set_state(State::kProtocol);
        break;
      case State::kProtocol:
        if (is_char(":")) {
          if (auto ok = compute_protocol_matches_special_scheme(); !ok)
            return std::unexpected(ok.error());
          State next = State::kPathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next = State::kAuthority;
            skip = 3;
          } else if (protocol_matches_special_scheme_) {
            next = State::kAuthority;
          }
          change_state(next, skip);
        }
        break;
      case State::kAuthority:
        if (is_char("@")) {
          rewind_and_set_state(State::kUsername);
        } else if (is_char("/") || is_search_prefix() || is_char("#")) {
          rewind_and_set_state(State::kHostname);
        }
        break;
      case State::kUsername:
        if (is_char(":")) {
          change_state(State::kPassword, 1);
        } else if (is_char("@")) {
          change_state(State::kHostname, 1);
        }
        break;
      case State::kPassword:
        if (is_char("@")) change_state(State::kHostname, 1);
        break;
      case State::kHostname:
        // Bracket depth keeps the colons of an address such as "[::1]" from being taken for the
        // start of a port.
        if (is_char("[")) {
          ++ipv6_bracket_depth_;
        } else if (is_char("]")) {
          --ipv6_bracket_depth_;
        } else if (is_char(":") && ipv6_bracket_depth_ == 0) {
          change_state(State::kPort, 1);
        } else if (is_char("/")) {
          // A skip of zero keeps the "/" as part of the pathname, whereas "?" and "#" are dropped
          // from their components.
          change_state(State::kPathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_char("#")) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kPort:
        if (is_char("/")) {
          change_state(State::kPathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_char("#")) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kPathname:
        if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_char("#")) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kSearch:
        if (is_char("#")) change_state(State::kHash, 1);
        break;
      // Nothing ends the hash but the end token, so later "#" and "?" characters belong to it.
      case State::kHash:
      case State::kDone:
        break;
    }
    index_ += increment_;
  }
  // A hostname without a port means an empty port, not an unset one.
  if (result_.hostname && !result_.port) result_.port = "";
  return std::move(result_);
}

}  // namespace

std::expected<PatternInit, std::string> parse_constructor_string(
    std::string_view pattern, std::optional<std::string_view> base_url) {
  std::u32string input = detail::decode_utf8(pattern);
  auto tokens = detail::tokenize(input, detail::TokenizePolicy::kLenient);
  if (!tokens) return std::unexpected(tokens.error());
  auto init = ConstructorStringParser(std::move(input), std::move(*tokens)).run();
  if (!init) return init;
  // A base URL is recorded even when the pattern has its own protocol; without one, a missing
  // protocol is an error.
  if (base_url) {
    init->base_url = std::string(*base_url);
  } else if (!init->protocol) {
    return std::unexpected(
        detail::concat("pattern \"", pattern, "\" is relative and no base URL was given"));
  }
  return init;
}

}  // namespace velmo::url
