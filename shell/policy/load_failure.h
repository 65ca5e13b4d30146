// What the window shows when the engine cannot load a page of the network, and when it tries
// again. The engine's own error page is one line of its text with no way forward; the shell's
// names the product and what failed in plain words, offers Retry, and for the window's own
// pages tries again by itself: at once when the network comes back, otherwise at growing
// intervals that stay short enough for the page to be back within seconds of the service.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::shell {

// Why a load failed, as the backend reads it from the engine's error.
enum class LoadFailure {
  kNoNetwork,     // the desktop reports no network, and the address could not be reached
  kNameNotFound,  // the service's name was not found
  kUnreachable,   // no route to the service's network or host
  kRefused,       // the service's host refused the connection
  kTimedOut,      // the service did not answer in time
  kCertificate,   // the service's certificate is not trusted
  kOther,         // anything else on the way (a connection cut short, say)
};

// What was wrong with a certificate, for kCertificate.
enum class CertificateProblem {
  kNone,
  kUnknownAuthority,  // signed by no authority this computer trusts
  kWrongName,         // made out for another name
  kNotValidNow,       // expired, or not valid yet
  kRevoked,
  kInsecure,  // made with a weak algorithm
  kOther,
};

// The failure in words, for the page and the log.
struct FailureText {
  std::string heading;      // "localhost refused the connection"
  std::string explanation;  // one or two sentences on what it means
};

// `host` names the failing address's host as the user would read it (with its port, if any).
FailureText describe_load_failure(LoadFailure failure, CertificateProblem certificate,
                                  std::string_view host, std::string_view product_name);

// Whether the window tries the address again by itself. Only the window's own pages do: a page of
// another site is the user's to retry. A certificate failure does not cure itself by waiting, so
// it is tried again only when the network changes (a captive portal let go, say).
bool retries_on_a_timer(LoadFailure failure, bool own_page);
bool retries_when_the_network_is_back(bool own_page);

// The pause before the next automatic attempt, after `failed_attempts` failures in a row
// (1 or more): 1 s, 2 s, 4 s, then 8 s each time.
std::chrono::milliseconds retry_delay(std::size_t failed_attempts);
inline constexpr std::chrono::milliseconds kLongestRetryDelay{8000};

}  // namespace velmo::shell
