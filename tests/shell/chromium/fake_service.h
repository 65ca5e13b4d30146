// The fake service (tests/e2e/fake_service) over real HTTPS on loopback, for the real-browser
// tests, and its test CA trusted the way a user's certificate store is: in the NSS database of
// the browser's HOME (certutil of libnss3-tools).
#pragma once

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/chromium/handles.h"

namespace velmo::shell::chromium {

// The fake service, started on a free port; it prints its CA and its address.
class FakeService {
 public:
  explicit FakeService(const std::filesystem::path& certificates) {
    const std::string server = std::string(VELMO_SOURCE_DIR) + "/tests/e2e/fake_service/server.py";
    const std::string folder = certificates.string();
    GErrorPtr error;
    process_ = GObjectPtr<GSubprocess>::adopt(g_subprocess_new(
        G_SUBPROCESS_FLAGS_STDOUT_PIPE, error.put(), "/usr/bin/python3", server.c_str(), "--port",
        "0", "--scenario", "demo", "--cert-dir", folder.c_str(), nullptr));
    if (!process_) {
      ADD_FAILURE() << "the fake service did not start: " << error.get()->message;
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
  ~FakeService() {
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

inline int run_command(const std::string& command) { return std::system(command.c_str()); }

// The CA at `ca_cert` trusted for servers in the NSS database under `home`.
inline void trust_fake_service_ca(const std::filesystem::path& home, const std::string& ca_cert) {
  const auto database = "sql:" + (home / ".pki" / "nssdb").string();
  std::filesystem::create_directories(home / ".pki" / "nssdb");
  ASSERT_EQ(run_command("certutil -d " + database + " -N --empty-password"), 0)
      << "certutil (libnss3-tools) failed";
  ASSERT_EQ(run_command("certutil -d " + database + " -A -n 'Velmo test CA' -t C,, -i " + ca_cert),
            0);
}

}  // namespace velmo::shell::chromium
