// How the engine's errors for a failed load read in the shell's terms.
#include "shell/gtk/failed_load.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {
namespace {

using F = LoadFailure;

// The failure follows from the error's domain and code together with two facts from outside it:
// whether a certificate problem was reported, and whether the desktop reports a network.
TEST(FailedLoad, EngineErrorsReadAsTheFailureBehindThem) {
  struct Case {
    const char* what;
    GQuark domain;
    int code;
    bool certificate;
    bool network;
    // Empty for errors that are no failure of the load, such as a cancelled load or a navigation
    // stopped by policy.
    std::optional<F> expected;
  };
  // Without a network, a name that is not found and a host without a route both become kNoNetwork,
  // since the network is the likelier cause. A reported certificate outranks the error's own code:
  // the generic G_IO_ERROR_FAILED reads as kCertificate once the flag is set.
  const Case cases[] = {
      {"name not found", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, false, true,
       F::kNameNotFound},
      {"name service failed", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, false, true,
       F::kNameNotFound},
      {"name not found, no network", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, false, false,
       F::kNoNetwork},
      {"no route", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, false, true, F::kUnreachable},
      {"no route to host, no network", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, false, false,
       F::kNoNetwork},
      // A refusal proves the way to the host works, whatever the desktop says of the network.
      {"refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, false, true, F::kRefused},
      {"refused, no network reported", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, false, false,
       F::kRefused},
      {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, false, true, F::kTimedOut},
      {"connection cut short", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, false, true, F::kOther},
      {"bad response", SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_PARSING, false, true, F::kOther},
      {"engine transport error", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, false, true,
       F::kOther},
      {"TLS error", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, false, true, F::kCertificate},
      {"certificate reported before", G_IO_ERROR, G_IO_ERROR_FAILED, true, true, F::kCertificate},
      {"cancelled: not a failure", G_IO_ERROR, G_IO_ERROR_CANCELLED, false, true, std::nullopt},
      {"engine cancelled", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false, true,
       std::nullopt},
      {"refused navigation", WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, false, true, std::nullopt},
      {"cannot show the type", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE,
       false, true, std::nullopt},
      {"unknown scheme", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, false, true,
       std::nullopt},
  };
  for (const auto& c : cases) {
    // The same message is used for every row, so the outcome can rest only on domain, code and the
    // two flags.
    const GErrorPtr error(g_error_new_literal(c.domain, c.code, "engine text"));
    EXPECT_EQ(classify_load_failure(error.get(), c.certificate, c.network), c.expected) << c.what;
  }
  // A missing error is no failure by itself, but a reported certificate problem is enough without
  // one.
  EXPECT_EQ(classify_load_failure(nullptr, false, true), std::nullopt);
  EXPECT_EQ(classify_load_failure(nullptr, true, true), F::kCertificate);
}

// The engine reports certificate problems as bits, and several may be set at once, but the shell
// names just one. For an unknown authority on an expired certificate it names the authority.
TEST(FailedLoad, CertificateFlagsNameTheProblem) {
  using C = CertificateProblem;
  // Expired and not yet active share one answer. The combined flags need a cast, because "|" on
  // the C enum gives an int in C++.
  const struct {
    GTlsCertificateFlags flags;
    C expected;
  } cases[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, C::kUnknownAuthority},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, C::kWrongName},
      {G_TLS_CERTIFICATE_EXPIRED, C::kNotValidNow},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, C::kNotValidNow},
      {G_TLS_CERTIFICATE_REVOKED, C::kRevoked},
      {G_TLS_CERTIFICATE_INSECURE, C::kInsecure},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, C::kOther},
      {GTlsCertificateFlags(G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_EXPIRED),
       C::kUnknownAuthority},
  };
  for (const auto& c : cases) EXPECT_EQ(certificate_problem(c.flags), c.expected) << c.flags;
}

}  // namespace
}  // namespace velmo::shell::gtk
