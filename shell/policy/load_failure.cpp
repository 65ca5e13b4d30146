/*
 * Puts a load failure into words and sets the rules for trying again. describe_load_failure builds
 * a heading and an explanation from the failure, the host and the product name; the certificate
 * problem matters only for kCertificate. The host and name go in unescaped, and failure_page_html
 * escapes the result for HTML. The retry functions hold no state, so the caller counts the
 * failures in a row and passes the count to retry_delay.
 */
#include "shell/policy/load_failure.h"

#include <algorithm>

namespace velmo::shell {
namespace {

// Each phrase is set into the middle of a sentence, after "is not trusted: " and before a full
// stop, so it starts in lower case and has no stop of its own.
std::string_view certificate_reason(CertificateProblem problem) {
  switch (problem) {
    case CertificateProblem::kUnknownAuthority:
      return "it is not signed by an authority this computer trusts";
    case CertificateProblem::kWrongName:
      return "it was made out for another name";
    case CertificateProblem::kNotValidNow:
      return "it has expired or is not valid yet (check this computer's date and time)";
    case CertificateProblem::kRevoked:
      return "it has been revoked";
    case CertificateProblem::kInsecure:
      return "it uses an algorithm that is no longer safe";
    // A certificate failure that comes with no known problem gets the same general wording as
    // kOther.
    case CertificateProblem::kNone:
    case CertificateProblem::kOther:
      break;
  }
  return "it could not be verified";
}

std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const auto part : parts) out += part;
  return out;
}

}  // namespace

FailureText describe_load_failure(LoadFailure failure, CertificateProblem certificate,
                                  std::string_view host, std::string_view product_name) {
  // There is no default label, so a compiler that warns about unhandled enum values can point out
  // a new failure kind here; kOther leaves the switch for the general text below.
  switch (failure) {
    case LoadFailure::kNoNetwork:
      return {"No network connection",
              join({"This computer is not connected to a network, so ", product_name,
                    " cannot reach ", host, ". Check the Wi-Fi or the network cable."})};
    case LoadFailure::kNameNotFound:
      return {join({host, " could not be found"}),
              join({"The name ", host,
                    " could not be looked up. The network may not be ready yet, or its name "
                    "service may be down."})};
    case LoadFailure::kUnreachable:
      return {join({host, " cannot be reached"}),
              join({"There is no way from this computer's network to ", host,
                    ". The network may not be ready yet."})};
    case LoadFailure::kRefused:
      return {join({host, " refused the connection"}),
              join({"The service at ", host,
                    " is not taking connections right now. It may be restarting or down for "
                    "maintenance."})};
    case LoadFailure::kTimedOut:
      return {join({host, " did not answer in time"}),
              join({"The connection to ", host,
                    " timed out. The network may be slow, or the service busy."})};
    case LoadFailure::kCertificate:
      return {join({"The connection to ", host, " is not secure"}),
              join({"The certificate ", host, " presented is not trusted: ",
                    certificate_reason(certificate), ". ", product_name,
                    " did not open the page and sent nothing to it. If this keeps happening, "
                    "the network may be intercepting connections: ask your administrator."})};
    case LoadFailure::kOther:
      break;
  }
  return {join({host, " could not be loaded"}),
          join({"The connection to ", host, " failed before the page arrived."})};
}

bool retries_on_a_timer(LoadFailure failure, bool own_page) {
  return own_page && failure != LoadFailure::kCertificate;
}

// Unlike the timer, this takes no failure kind, so a certificate failure on an own page is tried
// again here too.
bool retries_when_the_network_is_back(bool own_page) { return own_page; }

std::chrono::milliseconds retry_delay(std::size_t failed_attempts) {
  // 1 s doubled for each failure after the first, up to the longest pause: short enough that
  // the page is back within seconds of the service, long enough to cost nothing while it is
  // down.
  constexpr std::chrono::milliseconds first{1000};
  // Zero failures is handled apart because the unsigned subtraction would wrap round and give the
  // longest pause. The cap of 3 is applied before the shift, which would otherwise be undefined
  // for large counts. Three failures give 2 doublings, so 4 s; four or more give 3, so 8 s.
  const std::size_t doublings =
      std::min<std::size_t>(failed_attempts == 0 ? 0 : failed_attempts - 1, 3);
  // The cap on doublings already ends at 8 s, equal to kLongestRetryDelay; raising that constant
  // alone would not lengthen the pause, while lowering it would shorten it.
  return std::min(first * (1 << doublings), kLongestRetryDelay);
}

}  // namespace velmo::shell
