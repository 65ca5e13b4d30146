// The service's stand-in (tests/e2e/standin) over real HTTPS on loopback: the browser trusts
// the stand-in's test CA through the NSS database in its HOME, as a user's certificate store,
// with no switch that weakens certificate checks, and shows the login page.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

// The stand-in, started on a free port; it prints its CA and its address.
class StandIn {
 public:
  explicit StandIn(const std::filesystem::path& certificates) {
    const std::string server = std::string(VELMO_SOURCE_DIR) + "/tests/e2e/standin/server.py";
    const std::string folder = certificates.string();
    GErrorPtr error;
    process_ = GObjectPtr<GSubprocess>::adopt(g_subprocess_new(
        G_SUBPROCESS_FLAGS_STDOUT_PIPE, error.put(), "/usr/bin/python3", server.c_str(), "--port",
        "0", "--scenario", "demo", "--cert-dir", folder.c_str(), nullptr));
    if (!process_) {
      ADD_FAILURE() << "the stand-in did not start: " << error.get()->message;
      return;
    }
    const auto lines = GObjectPtr<GDataInputStream>::adopt(
        g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_.get())));
    // CA_BUNDLE=, CA_CERT=, LISTENING=, in this order.
    for (int i = 0; i < 3; ++i) {
      const GCharPtr line(g_data_input_stream_read_line(lines.get(), nullptr, nullptr, nullptr));
      if (!line) break;
      const std::string text(line.get());
      if (text.starts_with("CA_CERT=")) ca_cert = text.substr(8);
      if (text.starts_with("LISTENING=")) address = text.substr(10);
    }
  }
  ~StandIn() {
    if (process_) {
      g_subprocess_send_signal(process_.get(), SIGTERM);
      g_subprocess_wait(process_.get(), nullptr, nullptr);
    }
  }
  std::string ca_cert;
  std::string address;  // https://localhost:PORT/login

 private:
  GObjectPtr<GSubprocess> process_;
};

int run(const std::string& command) { return std::system(command.c_str()); }

using ServiceStandInTest = BrowserFixture;

TEST_F(ServiceStandInTest, TheLoginPageLoadsOverHttpsWithTheTestCaTrustedThroughNss) {
  StandIn standin(folder_ / "certificates");
  ASSERT_FALSE(standin.ca_cert.empty()) << "the stand-in printed no CA";
  ASSERT_TRUE(standin.address.starts_with("https://localhost:")) << standin.address;
  const auto database = "sql:" + (home() / ".pki" / "nssdb").string();
  std::filesystem::create_directories(home() / ".pki" / "nssdb");
  ASSERT_EQ(run("certutil -d " + database + " -N --empty-password"), 0)
      << "certutil (libnss3-tools) failed";
  ASSERT_EQ(run("certutil -d " + database + " -A -n 'Velmo test CA' -t C,, -i " + standin.ca_cert),
            0);

  start();
  const auto created = call("Target.createTarget", {{"url", standin.address}});
  ASSERT_TRUE(created) << created.error().message;
  const auto attached =
      call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
  ASSERT_TRUE(attached) << attached.error().message;
  const auto session = (*attached)["sessionId"].get<std::string>();
  // The login page, or the browser's certificate error page.
  std::string where;
  ask_until([&] {
    where = evaluate("document.readyState === 'complete' ? location.href : ''", session);
    return where == standin.address || where.starts_with("chrome-error:");
  });
  EXPECT_EQ(where, standin.address) << "the certificate was not trusted";
  EXPECT_FALSE(evaluate("document.body.innerText", session).empty());
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
