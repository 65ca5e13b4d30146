/*
 * Checks which permission requests are granted without asking, as a table of request kind,
 * requesting origin and expected decision. Each row runs through one parameterized test against
 * the same fixed set of trusted origins. The rows show that both conditions must hold: the kind
 * has to be microphone, camera or notifications, and the origin has to be trusted.
 */
#include "app/permissions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmo::app {
namespace {

using shell::PermissionDecision;
using shell::PermissionKind;

// Entries are bare origins, while most rows pass a full address with a path, so the function under
// test has to compare origins rather than whole strings.
const TrustedOrigins kTrusted{.origins = {"https://app.velmo.work", "velmo://localhost"}};

struct Case {
  // Used unchanged as the gtest name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  PermissionKind kind;
  const char* origin;
  PermissionDecision expected;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class AutoGrant : public testing::TestWithParam<Case> {};

TEST_P(AutoGrant, DecidesByKindAndOrigin) {
  const Case& c = GetParam();
  EXPECT_EQ(auto_grant_permissions(c.kind, c.origin, kTrusted), c.expected);
}

constexpr auto kAllow = PermissionDecision::kAllow;
// Expected for every refused row, including unparsable and empty origins, so any other decision,
// even a different one that does not allow, fails the test.
constexpr auto kDefault = PermissionDecision::kEngineDefault;

// The first rows vary the kind on trusted origins; the later ones mostly keep the camera and vary
// one piece of the origin. An explicit port 443 equals the https default and is allowed, while
// 8443 is not. The look-alike host begins with the trusted text, so a plain prefix comparison
// would fail that row. For the local scheme, another host, a port or a user name each loses the
// grant.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoGrant,
    testing::Values(
        Case{"ServiceMicrophone", PermissionKind::kMicrophone, "https://app.velmo.work/room/1",
             kAllow},
        Case{"ServiceCamera", PermissionKind::kCamera, "https://app.velmo.work/", kAllow},
        Case{"ServiceNotifications", PermissionKind::kNotifications, "https://app.velmo.work",
             kAllow},
        Case{"ServiceExplicitDefaultPort", PermissionKind::kCamera, "https://app.velmo.work:443/x",
             kAllow},
        Case{"LocalPageCamera", PermissionKind::kCamera, "velmo://localhost/index.html", kAllow},
        Case{"ServiceGeolocationPrompts", PermissionKind::kGeolocation, "https://app.velmo.work/",
             kDefault},
        Case{"ServiceUnknownKindPrompts", PermissionKind::kUnknown, "https://app.velmo.work/",
             kDefault},
        Case{"ServiceOtherKindPrompts", PermissionKind::kOther, "https://app.velmo.work/",
             kDefault},
        Case{"ServiceScreenCapturePrompts", PermissionKind::kScreenCapture,
             "https://app.velmo.work/", kDefault},
        Case{"PlainHttpService", PermissionKind::kCamera, "http://app.velmo.work/", kDefault},
        Case{"OtherPort", PermissionKind::kCamera, "https://app.velmo.work:8443/", kDefault},
        Case{"SubDomain", PermissionKind::kMicrophone, "https://evil.app.velmo.work/", kDefault},
        Case{"LookAlikeHost", PermissionKind::kMicrophone, "https://app.velmo.work.evil.example/",
             kDefault},
        Case{"OtherSite", PermissionKind::kCamera, "https://example.com/", kDefault},
        Case{"LocalOriginOverHttp", PermissionKind::kCamera, "http://velmo.localhost/", kDefault},
        Case{"LocalSchemeOtherHost", PermissionKind::kCamera, "velmo://other/", kDefault},
        Case{"LocalSchemeWithPort", PermissionKind::kCamera, "velmo://localhost:1/", kDefault},
        Case{"LocalSchemeWithUserName", PermissionKind::kCamera, "velmo://me@localhost/", kDefault},
        Case{"Unparsable", PermissionKind::kCamera, "not a url", kDefault},
        Case{"Empty", PermissionKind::kCamera, "", kDefault}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::app
