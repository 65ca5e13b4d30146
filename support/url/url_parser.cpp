/*
 * Reads a URL with a state machine that writes straight into the caller's Url::Record.
 * basic_parse() decodes and strips the input; run() then passes the code point at pointer_ to the
 * code for state_ and steps forward, and at the end of the input it passes kEof, on which the
 * states flush what they hold. A state that wants its successor to see the same code point moves
 * pointer_ back first. buffer_ collects text across steps. With a state override the run starts at
 * one component, to edit an existing record, and can stop early with kDone.
 */
#include "support/url/url_parser.h"

#include <cstddef>
#include <cstdint>

#include "support/url/code_points.h"
#include "support/url/host.h"
#include "support/url/percent_encode.h"

namespace velmo::url::detail {
namespace {

constexpr char32_t kEof = 0xFFFFFFFF;

bool is_c0_control_or_space(char32_t c) { return c <= 0x20; }
bool is_tab_or_newline(char32_t c) { return c == 0x09 || c == 0x0A || c == 0x0D; }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

// Percent-encoded dots count too; they arrive here unchanged because the path set does not encode
// "%".
bool is_single_dot(std::string_view s) { return s == "." || ascii_iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") ||
         ascii_iequals(s, "%2e%2e");
}

// Counts the bytes that are not UTF-8 continuation bytes. authority() needs this because pointer_
// counts code points while buffer_ holds bytes.
std::size_t code_point_length(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A lone drive letter of a file URL is not popped: {"C:", "a"} shrinks to {"C:"} and stays there.
void shorten_path(Url::Record& url) {
  if (url.scheme == "file" && url.path.size() == 1 &&
      is_normalized_windows_drive_letter(url.path[0]))
    return;
  if (!url.path.empty()) url.path.pop_back();
}

// One run of the state machine over one input.
class Parser {
 public:
  Parser(std::u32string input, const Url::Record* base, Url::Record& url,
         std::optional<ParserState> state_override)
      : input_(std::move(input)),
        base_(base),
        url_(url),
        override_(state_override),
        state_(state_override.value_or(ParserState::kSchemeStart)) {}

  std::expected<void, std::string> run();

 private:
  enum class Step { kNext, kDone };
  using Result = std::expected<Step, std::string>;

  char32_t at(std::ptrdiff_t i) const {
    return (i >= 0 && static_cast<std::size_t>(i) < input_.size()) ? input_[i] : kEof;
  }
  // The code point after the pointer ("remaining" starts with it).
  char32_t next() const { return at(pointer_ + 1); }
  bool remaining_starts_with_drive_letter(std::ptrdiff_t from) const;
  bool special() const { return url_.special(); }
  // A backslash counts as a slash only for special schemes, so url_.scheme must be set before this
  // is asked.
  bool is_path_end(char32_t c) const {
    return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  }

  Result scheme_start(char32_t c);
  Result scheme(char32_t c);
  Result no_scheme(char32_t c);
  Result relative(char32_t c);
  Result relative_slash(char32_t c);
  Result authority(char32_t c);
  Result host(char32_t c);
  Result port(char32_t c);
  Result file(char32_t c);
  Result file_slash(char32_t c);
  Result file_host(char32_t c);
  Result path_start(char32_t c);
  Result path(char32_t c);
  Result opaque_path(char32_t c);
  Result query(char32_t c);

  std::u32string input_;
  const Url::Record* base_;
  Url::Record& url_;
  std::optional<ParserState> override_;
  ParserState state_;
  // Signed because it can be -1 between a state's step back and the increment in run().
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  bool at_sign_seen_ = false;
  // While set, ":" belongs to an IPv6 literal and does not start a port.
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

bool Parser::remaining_starts_with_drive_letter(std::ptrdiff_t from) const {
  const char32_t a = at(from), b = at(from + 1), c = at(from + 2);
  if (!is_ascii_alpha(a) || a == kEof || (b != ':' && b != '|')) return false;
  return c == kEof || c == '/' || c == '\\' || c == '?' || c == '#';
}

std::expected<void, std::string> Parser::run() {
  using S = ParserState;
  for (;;) {
    const char32_t c = at(pointer_);
    // Default construction gives the value kNext, which the cases handled inline rely on.
    Result result;
    switch (state_) {
      case S::kSchemeStart:
        result = scheme_start(c);
        break;
      case S::kScheme:
        result = scheme(c);
        break;
      case S::kNoScheme:
        result = no_scheme(c);
        break;
      case S::kSpecialRelativeOrAuthority:
        if (c == '/' && next() == '/') {
          state_ = S::kSpecialAuthorityIgnoreSlashes;
          ++pointer_;
        } else {
          state_ = S::kRelative;
          --pointer_;
        }
        break;
      case S::kPathOrAuthority:
        // The first slash is already consumed here, so a second one starts an authority and
        // anything else starts the first path segment.
        if (c == '/') {
          state_ = S::kAuthority;
        } else {
          state_ = S::kPath;
          --pointer_;
        }
        break;
      case S::kRelative:
        result = relative(c);
        break;
      case S::kRelativeSlash:
        result = relative_slash(c);
        break;
      case S::kSpecialAuthoritySlashes:
        // Both branches lead to the same state, so a special URL may have no slashes here or too
        // many; the next state skips them all.
        state_ = S::kSpecialAuthorityIgnoreSlashes;
        if (c == '/' && next() == '/') {
          ++pointer_;
        } else {
          --pointer_;
        }
        break;
      case S::kSpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state_ = S::kAuthority;
          --pointer_;
        }
        break;
      case S::kAuthority:
        result = authority(c);
        break;
      case S::kHost:
      case S::kHostname:
        result = host(c);
        break;
      case S::kPort:
        result = port(c);
        break;
      case S::kFile:
        result = file(c);
        break;
      case S::kFileSlash:
        result = file_slash(c);
        break;
      case S::kFileHost:
        result = file_host(c);
        break;
      case S::kPathStart:
        result = path_start(c);
        break;
      case S::kPath:
        result = path(c);
        break;
      case S::kOpaquePath:
        result = opaque_path(c);
        break;
      case S::kQuery:
        result = query(c);
        break;
      case S::kFragment:
        if (c != kEof) {
          if (!url_.fragment) url_.fragment.emplace();
          append_percent_encoded(*url_.fragment, c, EncodeSet::kFragment);
        }
        break;
    }
    if (!result) return std::unexpected(result.error());
    if (*result == Step::kDone) return {};
    // Tested after the state has run: at the end pointer_ equals the size and the run stops, but a
    // state that stepped back leaves size - 1, so the next state gets kEof as well.
    if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return {};
    ++pointer_;
  }
}

Parser::Result Parser::scheme_start(char32_t c) {
  if (is_ascii_alpha(c)) {
    buffer_.push_back(static_cast<char>(ascii_lower(c)));
    state_ = ParserState::kScheme;
  } else if (!override_) {
    state_ = ParserState::kNoScheme;
    --pointer_;
  } else {
    return std::unexpected("scheme does not start with a letter");
  }
  return Step::kNext;
}

Parser::Result Parser::scheme(char32_t c) {
  if (is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.') {
    buffer_.push_back(static_cast<char>(ascii_lower(c)));
    return Step::kNext;
  }
  if (c == ':') {
    // An edit that would cross between special and other schemes, give "file" credentials or a
    // port, or change a "file" URL with an empty host ends here with the old scheme kept and no
    // error.
    if (override_) {
      if (special() != is_special_scheme(buffer_)) return Step::kDone;
      if ((url_.includes_credentials() || url_.port) && buffer_ == "file") return Step::kDone;
      if (url_.scheme == "file" && url_.host && url_.host->empty()) return Step::kDone;
    }
    url_.scheme = std::move(buffer_);
    buffer_.clear();
    if (override_) {
      // A port that is the default of the new scheme is dropped, such as 443 when http becomes
      // https.
      if (url_.port && url_.port == default_port(url_.scheme)) url_.port.reset();
      return Step::kDone;
    }
    if (url_.scheme == "file") {
      state_ = ParserState::kFile;
    } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
      state_ = ParserState::kSpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = ParserState::kSpecialAuthoritySlashes;
    } else if (next() == '/') {
      state_ = ParserState::kPathOrAuthority;
      ++pointer_;
    } else {
      url_.opaque_path = true;
      // opaque_path() appends to this single element, so it has to exist first.
      url_.path.assign(1, std::string());
      state_ = ParserState::kOpaquePath;
    }
    return Step::kNext;
  }
  if (!override_) {
    buffer_.clear();
    state_ = ParserState::kNoScheme;
    // No scheme after all: the increment in run() brings this to 0 and the whole input is read
    // again, as for "a/b".
    pointer_ = -1;
    return Step::kNext;
  }
  return std::unexpected("scheme contains an invalid code point");
}

Parser::Result Parser::no_scheme(char32_t c) {
  // A base with an opaque path accepts nothing but a fragment, since there are no segments to
  // resolve against.
  if (base_ == nullptr || (base_->opaque_path && c != '#'))
    return std::unexpected("relative URL without a usable base URL");
  if (base_->opaque_path) {
    url_.scheme = base_->scheme;
    url_.opaque_path = true;
    url_.path = base_->path;
    url_.query = base_->query;
    url_.fragment.emplace();
    state_ = ParserState::kFragment;
  } else {
    state_ = base_->scheme != "file" ? ParserState::kRelative : ParserState::kFile;
    --pointer_;
  }
  return Step::kNext;
}

Parser::Result Parser::relative(char32_t c) {
  url_.scheme = base_->scheme;
  if (c == '/' || (special() && c == '\\')) {
    state_ = ParserState::kRelativeSlash;
    return Step::kNext;
  }
  url_.username = base_->username;
  url_.password = base_->password;
  url_.host = base_->host;
  url_.port = base_->port;
  url_.path = base_->path;
  url_.query = base_->query;
  if (c == '?') {
    url_.query.emplace();
    state_ = ParserState::kQuery;
  } else if (c == '#') {
    url_.fragment.emplace();
    state_ = ParserState::kFragment;
  } else if (c != kEof) {
    // A relative path drops the base's query and last segment: "c" against {"a", "b"} gives {"a",
    // "c"}. Empty input skips this and keeps both.
    url_.query.reset();
    shorten_path(url_);
    state_ = ParserState::kPath;
    --pointer_;
  }
  return Step::kNext;
}

// A second slash replaces the base's authority. A single one keeps it, and the path then starts
// empty because the base's path was not copied.
Parser::Result Parser::relative_slash(char32_t c) {
  if (special() && (c == '/' || c == '\\')) {
    state_ = ParserState::kSpecialAuthorityIgnoreSlashes;
  } else if (c == '/') {
    state_ = ParserState::kAuthority;
  } else {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
    state_ = ParserState::kPath;
    --pointer_;
  }
  return Step::kNext;
}

// Collects text until "@" shows that it was credentials or a path end shows that it was the host.
// In "a@b@h" the first "@" stores "a"; at the second the buffer becomes "%40b", which makes the
// username "a%40b" and leaves "h" as the host.
Parser::Result Parser::authority(char32_t c) {
  if (c == '@') {
    if (at_sign_seen_) buffer_.insert(0, "%40");
    at_sign_seen_ = true;
    for (char32_t cp : decode_utf8(buffer_)) {
      if (cp == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_percent_encoded(password_token_seen_ ? url_.password : url_.username, cp,
                             EncodeSet::kUserinfo);
    }
    buffer_.clear();
  } else if (is_path_end(c)) {
    if (at_sign_seen_ && buffer_.empty()) return std::unexpected("credentials without a host");
    // Goes back to just before the buffered text so that host() reads it again. For "ab:80" that
    // is 5 + 1, the extra one making up for the increment in run().
    pointer_ -= static_cast<std::ptrdiff_t>(code_point_length(buffer_)) + 1;
    buffer_.clear();
    state_ = ParserState::kHost;
  } else {
    append_utf8(buffer_, c);
  }
  return Step::kNext;
}

Parser::Result Parser::host(char32_t c) {
  if (override_ && url_.scheme == "file") {
    --pointer_;
    state_ = ParserState::kFileHost;
  } else if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) return std::unexpected("host is missing");
    if (override_ == ParserState::kHostname) return std::unexpected("host is followed by a port");
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return std::unexpected(parsed.error());
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = ParserState::kPort;
  } else if (is_path_end(c)) {
    --pointer_;
    // An empty host is accepted only for non-special schemes, and in an override only if no
    // credentials or port depend on it.
    if (special() && buffer_.empty()) return std::unexpected("host is missing");
    if (override_ && buffer_.empty() && (url_.includes_credentials() || url_.port))
      return std::unexpected("host is missing");
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return std::unexpected(parsed.error());
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = ParserState::kPathStart;
    if (override_) return Step::kDone;
  } else {
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    append_utf8(buffer_, c);
  }
  return Step::kNext;
}

// With an override any non-digit ends the number, so "80x" sets 80; otherwise only a path end may
// follow the digits.
Parser::Result Parser::port(char32_t c) {
  if (is_ascii_digit(c)) {
    buffer_.push_back(static_cast<char>(c));
  } else if (is_path_end(c) || override_) {
    // An empty buffer is an error in an override; otherwise the colon is ignored and the port
    // stays null.
    if (!buffer_.empty()) {
      std::uint32_t value = 0;
      for (char d : buffer_) {
        value = value * 10 + static_cast<std::uint32_t>(d - '0');
        // Checked after each digit, so value cannot overflow however long the input is.
        if (value > 65535) return std::unexpected("port is out of range");
      }
      const auto number = static_cast<std::uint16_t>(value);
      if (default_port(url_.scheme) == number) {
        url_.port.reset();
      } else {
        url_.port = number;
      }
      buffer_.clear();
      if (override_) return Step::kDone;
    }
    if (override_) return std::unexpected("port is not a number");
    state_ = ParserState::kPathStart;
    --pointer_;
  } else {
    return std::unexpected("port contains a non-digit");
  }
  return Step::kNext;
}

Parser::Result Parser::file(char32_t c) {
  url_.scheme = "file";
  // Empty rather than null, so that serialization writes the "//".
  url_.host = std::string();
  if (c == '/' || c == '\\') {
    state_ = ParserState::kFileSlash;
  } else if (base_ != nullptr && base_->scheme == "file") {
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (c == '?') {
      url_.query.emplace();
      state_ = ParserState::kQuery;
    } else if (c == '#') {
      url_.fragment.emplace();
      state_ = ParserState::kFragment;
    } else if (c != kEof) {
      url_.query.reset();
      // A drive letter replaces the base's whole path; other input replaces its last segment.
      if (!remaining_starts_with_drive_letter(pointer_)) {
        shorten_path(url_);
      } else {
        url_.path.clear();
      }
      state_ = ParserState::kPath;
      --pointer_;
    }
  } else {
    state_ = ParserState::kPath;
    --pointer_;
  }
  return Step::kNext;
}

Parser::Result Parser::file_slash(char32_t c) {
  if (c == '/' || c == '\\') {
    state_ = ParserState::kFileHost;
  } else {
    if (base_ != nullptr && base_->scheme == "file") {
      url_.host = base_->host;
      // Carries the base's drive over: "/b" against {"C:", "a"} gives {"C:", "b"}, unless the
      // input names a drive itself.
      if (!remaining_starts_with_drive_letter(pointer_) && !base_->path.empty() &&
          is_normalized_windows_drive_letter(base_->path[0]))
        url_.path.push_back(base_->path[0]);
    }
    state_ = ParserState::kPath;
    --pointer_;
  }
  return Step::kNext;
}

// Has no port branch: a colon is buffered with the rest, so "C:" can be recognised as a drive.
Parser::Result Parser::file_host(char32_t c) {
  if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
    --pointer_;
    if (!override_ && is_windows_drive_letter(buffer_)) {
      // The buffer is kept: the path state takes it as the first segment.
      state_ = ParserState::kPath;
    } else if (buffer_.empty()) {
      url_.host = std::string();
      if (override_) return Step::kDone;
      state_ = ParserState::kPathStart;
    } else {
      auto parsed = parse_host(buffer_, !special());
      if (!parsed) return std::unexpected(parsed.error());
      // "localhost" is stored as the empty host.
      if (*parsed == "localhost") parsed->clear();
      url_.host = std::move(*parsed);
      if (override_) return Step::kDone;
      buffer_.clear();
      state_ = ParserState::kPathStart;
    }
  } else {
    append_utf8(buffer_, c);
  }
  return Step::kNext;
}

Parser::Result Parser::path_start(char32_t c) {
  if (special()) {
    // At the end of the input this still enters path(), which adds an empty segment, so a special
    // URL without a path gets "/".
    state_ = ParserState::kPath;
    if (c != '/' && c != '\\') --pointer_;
  } else if (!override_ && c == '?') {
    url_.query.emplace();
    state_ = ParserState::kQuery;
  } else if (!override_ && c == '#') {
    url_.fragment.emplace();
    state_ = ParserState::kFragment;
  } else if (c != kEof) {
    state_ = ParserState::kPath;
    if (c != '/') --pointer_;
  } else if (override_ && !url_.host) {
    url_.path.emplace_back();
  }
  return Step::kNext;
}

Parser::Result Parser::path(char32_t c) {
  const bool slash = c == '/' || (special() && c == '\\');
  // With an override "?" and "#" are ordinary text and get encoded into the segment.
  if (c == kEof || slash || (!override_ && (c == '?' || c == '#'))) {
    if (is_double_dot(buffer_)) {
      shorten_path(url_);
      // A final ".." or "." leaves an empty segment for the trailing slash: "/a/b/.." becomes
      // {"a", ""}, or "/a/". When a slash follows, the next segment supplies it.
      if (!slash) url_.path.emplace_back();
    } else if (is_single_dot(buffer_) && !slash) {
      url_.path.emplace_back();
    } else if (!is_single_dot(buffer_)) {
      // Only the first segment of a file URL is treated as a drive: "C|" is stored as "C:", the
      // form shorten_path() protects.
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_))
        buffer_[1] = ':';
      url_.path.push_back(std::move(buffer_));
    }
    buffer_.clear();
    if (c == '?') {
      url_.query.emplace();
      state_ = ParserState::kQuery;
    }
    if (c == '#') {
      url_.fragment.emplace();
      state_ = ParserState::kFragment;
    }
  } else {
    append_percent_encoded(buffer_, c, EncodeSet::kPath);
  }
  return Step::kNext;
}

Parser::Result Parser::opaque_path(char32_t c) {
  std::string& path = url_.path[0];
  if (c == '?') {
    url_.query.emplace();
    state_ = ParserState::kQuery;
  } else if (c == '#') {
    url_.fragment.emplace();
    state_ = ParserState::kFragment;
  } else if (c == ' ') {
    // A space before the query or fragment is encoded so the path keeps it.
    const char32_t after = next();
    path += (after == '?' || after == '#') ? "%20" : " ";
  } else if (c != kEof) {
    append_percent_encoded(path, c, EncodeSet::kC0Control);
  }
  return Step::kNext;
}

Parser::Result Parser::query(char32_t c) {
  if ((!override_ && c == '#') || c == kEof) {
    // Encoded in one go once the end is known. An override can arrive with a null query, and its
    // "#" is text, encoded as "%23".
    if (!url_.query) url_.query.emplace();
    *url_.query +=
        percent_encode(buffer_, special() ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
    buffer_.clear();
    if (c == '#') {
      url_.fragment.emplace();
      state_ = ParserState::kFragment;
    }
  } else {
    append_utf8(buffer_, c);
  }
  return Step::kNext;
}

}  // namespace

// On failure url keeps whatever was written before the error, so it does not hold a usable result.
std::expected<void, std::string> basic_parse(std::string_view input, const Url::Record* base,
                                             Url::Record& url,
                                             std::optional<ParserState> state_override) {
  std::u32string code_points = decode_utf8(input);
  // With an override the input is a single component, whose outer spaces are content and stay.
  if (!state_override) {
    std::size_t begin = 0, end = code_points.size();
    while (begin < end && is_c0_control_or_space(code_points[begin])) ++begin;
    while (end > begin && is_c0_control_or_space(code_points[end - 1])) --end;
    code_points = code_points.substr(begin, end - begin);
  }
  // Removed everywhere and before parsing, so a scheme split by a newline still reads as one word
  // and pointer_ does not meet these code points.
  std::erase_if(code_points, is_tab_or_newline);
  return Parser(std::move(code_points), base, url, state_override).run();
}

}  // namespace velmo::url::detail
