/*
 * Turns the host text of a URL into its serialized form. Bracketed text is read as IPv6, an opaque
 * host is checked and percent-encoded, and other input is percent-decoded, converted to an ASCII
 * domain and, if that ends in a number, read as IPv4. The order matters, since decoding and
 * mapping can both produce characters that the later checks must see. The one shared object is the
 * ICU converter, opened on first use.
 */
#include "support/url/host.h"

#include <unicode/uidna.h>

#include <memory>

#include "support/url/code_points.h"
#include "support/url/ip_address.h"
#include "support/url/percent_encode.h"

namespace velmo::url::detail {
namespace {

struct UidnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// The converter is immutable once opened, so one instance serves every thread.
const UIDNA* uts46() {
  // A failed opening is remembered as null for the life of the process. Domains that need the
  // converter then get an error, while plain ASCII ones still work.
  static const std::unique_ptr<UIDNA, UidnaCloser> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return std::unique_ptr<UIDNA, UidnaCloser>(U_SUCCESS(status) ? idna : nullptr);
  }();
  return instance.get();
}

// Errors UTS #46 reports for checks the URL standard switches off
// (CheckHyphens=false, VerifyDnsLength=false).
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Forgiven only for all-ASCII input, and only when no other error remains.
constexpr uint32_t kUndecodableAceErrors = UIDNA_ERROR_PUNYCODE | UIDNA_ERROR_INVALID_ACE_LABEL;

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool needs_uts46(std::string_view domain) {
  if (!is_ascii(domain)) return true;
  // An ASCII domain with no "xn--" label maps to its ASCII lowercase.
  std::size_t start = 0;
  // The bound includes size() because start lands there after a trailing dot, where substr gives
  // an empty view. Each label is tested: in "a.XN--b" the second one matches.
  while (start <= domain.size()) {
    if (ascii_iequals(domain.substr(start, 4), "xn--")) return true;
    const std::size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return false;
}

std::expected<std::string, std::string> parse_opaque_host(std::string_view input) {
  // The decoded form serves only the check; the original bytes are what gets encoded.
  for (char32_t c : decode_utf8(input)) {
    if (c != '%' && is_forbidden_host_code_point(c))
      return std::unexpected("host contains a forbidden code point");
  }
  return percent_encode(input, EncodeSet::kC0Control);
}

}  // namespace

bool is_forbidden_host_code_point(char32_t c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(char32_t c) {
  // Refusing "%" catches a percent sign that remains after decoding, as "%25" leaves one.
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

std::expected<std::string, std::string> domain_to_ascii(std::string_view domain) {
  std::string result;
  if (!needs_uts46(domain)) {
    result = ascii_lowercase(domain);
  } else {
    const UIDNA* idna = uts46();
    if (idna == nullptr) return std::unexpected("international domain support is unavailable");
    // A first guess that usually avoids a second pass: a 10-byte domain gets 104 bytes.
    result.resize(domain.size() * 4 + 64);
    while (true) {
      // Must be reset on each pass, since ICU functions return at once when status already holds a
      // failure.
      UErrorCode status = U_ZERO_ERROR;
      UIDNAInfo info = UIDNA_INFO_INITIALIZER;
      const int32_t length = uidna_nameToASCII_UTF8(
          idna, domain.data(), static_cast<int32_t>(domain.size()), result.data(),
          static_cast<int32_t>(result.size()), &info, &status);
      if (status == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow ICU reports the full length it needs, so the next pass fits.
        result.resize(static_cast<std::size_t>(length));
        continue;
      }
      if (U_FAILURE(status))
        return std::unexpected("domain is not a valid international domain name");
      uint32_t errors = info.errors & ~kIgnoredErrors;
      // An ASCII "xn--" label that does not decode is kept as it is, lowercased, as
      // browsers do (the URL test vectors expect "a.b.c.xn--pokxncvks" and "xn--" to parse).
      if (errors != 0 && (errors & ~kUndecodableAceErrors) == 0 && is_ascii(domain)) {
        result = ascii_lowercase(domain);
        break;
      }
      if (errors != 0) return std::unexpected("domain is not a valid international domain name");
      result.resize(static_cast<std::size_t>(length));
      break;
    }
  }
  // Tested after conversion because mapping can remove characters: a lone soft hyphen leaves
  // nothing.
  if (result.empty()) return std::unexpected("domain is empty");
  // Also needs the mapped text: a fullwidth solidus, U+FF0F, becomes "/" only during conversion.
  for (char c : result) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c)))
      return std::unexpected("domain contains a forbidden code point");
  }
  return result;
}

std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2)
      return std::unexpected("IPv6 address lacks its closing \"]\"");
    const auto address = parse_ipv6(decode_utf8(input.substr(1, input.size() - 2)));
    if (!address) return std::unexpected(address.error());
    std::string serialized = "[";
    serialized += serialize_ipv6(*address);
    serialized.push_back(']');
    return serialized;
  }
  // Comes after the bracket test, so an opaque host may still be an IPv6 address.
  if (is_opaque) return parse_opaque_host(input);
  // Percent-decoding can yield ill-formed UTF-8; the round trip through code points replaces it
  // with U+FFFD, so the conversion gets well-formed text.
  const std::string domain = encode_utf8(decode_utf8(percent_decode(input)));
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return ascii;
  // Once the last part counts as a number, a failed IPv4 parse is an error; the text is not
  // retried as a domain name.
  if (ends_in_a_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return std::unexpected(address.error());
    return serialize_ipv4(*address);
  }
  return ascii;
}

}  // namespace velmo::url::detail
