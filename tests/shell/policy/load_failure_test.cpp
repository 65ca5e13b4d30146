// The words for a failed load and when the window tries again.
#include "shell/policy/load_failure.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::shell {
namespace {

using std::chrono::milliseconds;
using F = LoadFailure;
using C = CertificateProblem;

TEST(LoadFailure, EachFailureIsNamedInPlainWordsWithTheHost) {
  struct Case {
    const char* what;
    F failure;
    C certificate;
    const char* heading;
    const char* in_explanation;
  };
  const Case cases[] = {
      {"no network", F::kNoNetwork, C::kNone, "No network connection",
       "not connected to a network"},
      {"name not found", F::kNameNotFound, C::kNone, "app.velmo.work could not be found",
       "could not be looked up"},
      {"no route", F::kUnreachable, C::kNone, "app.velmo.work cannot be reached",
       "no way from this computer's network"},
      {"refused", F::kRefused, C::kNone, "app.velmo.work refused the connection",
       "not taking connections"},
      {"timed out", F::kTimedOut, C::kNone, "app.velmo.work did not answer in time", "timed out"},
      {"unknown authority", F::kCertificate, C::kUnknownAuthority,
       "The connection to app.velmo.work is not secure", "not signed by an authority"},
      {"wrong name", F::kCertificate, C::kWrongName,
       "The connection to app.velmo.work is not secure", "made out for another name"},
      {"expired", F::kCertificate, C::kNotValidNow,
       "The connection to app.velmo.work is not secure", "date and time"},
      {"revoked", F::kCertificate, C::kRevoked, "The connection to app.velmo.work is not secure",
       "revoked"},
      {"weak", F::kCertificate, C::kInsecure, "The connection to app.velmo.work is not secure",
       "no longer safe"},
      {"other certificate fault", F::kCertificate, C::kOther,
       "The connection to app.velmo.work is not secure", "could not be verified"},
      {"anything else", F::kOther, C::kNone, "app.velmo.work could not be loaded",
       "failed before the page arrived"},
  };
  for (const auto& c : cases) {
    const FailureText text =
        describe_load_failure(c.failure, c.certificate, "app.velmo.work", "Velmo Workspace");
    EXPECT_EQ(text.heading, c.heading) << c.what;
    EXPECT_NE(text.explanation.find(c.in_explanation), std::string::npos)
        << c.what << ": " << text.explanation;
  }
}

TEST(LoadFailure, ACertificateFailureNamesTheProductAndOffersNoWayPast) {
  const FailureText text = describe_load_failure(F::kCertificate, C::kUnknownAuthority,
                                                 "localhost:8443", "Velmo Workspace");
  EXPECT_NE(text.explanation.find("Velmo Workspace did not open the page"), std::string::npos);
  for (const char* way_past : {"continue", "anyway", "proceed", "accept", "trust it"}) {
    EXPECT_EQ(text.explanation.find(way_past), std::string::npos) << way_past;
  }
}

TEST(LoadFailure, OnlyTheWindowsOwnPagesAreTriedAgainByThemselves) {
  struct Case {
    const char* what;
    F failure;
    bool own_page;
    bool timer;
    bool network_back;
  };
  const Case cases[] = {
      {"own page refused", F::kRefused, true, true, true},
      {"own page, no network", F::kNoNetwork, true, true, true},
      {"own page, name not found", F::kNameNotFound, true, true, true},
      {"own page timed out", F::kTimedOut, true, true, true},
      {"own page, certificate: waiting cures nothing", F::kCertificate, true, false, true},
      {"another site's page refused", F::kRefused, false, false, false},
      {"another site's page, certificate", F::kCertificate, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retries_on_a_timer(c.failure, c.own_page), c.timer) << c.what;
    EXPECT_EQ(retries_when_the_network_is_back(c.own_page), c.network_back) << c.what;
  }
}

TEST(LoadFailure, RetriesComeAtGrowingIntervalsThatStayShort) {
  struct Case {
    std::size_t failures;
    milliseconds delay;
  };
  const Case cases[] = {
      {0, milliseconds(1000)},  // asked before any failure: the first pause
      {1, milliseconds(1000)},
      {2, milliseconds(2000)},
      {3, milliseconds(4000)},
      {4, milliseconds(8000)},
      {5, milliseconds(8000)},
      {100, milliseconds(8000)},
      {static_cast<std::size_t>(-1), milliseconds(8000)},
  };
  for (const auto& c : cases) EXPECT_EQ(retry_delay(c.failures), c.delay) << c.failures;
  // The service's page is back within the longest pause and one attempt of the service.
  EXPECT_LE(kLongestRetryDelay, milliseconds(8000));
}

}  // namespace
}  // namespace velmo::shell
