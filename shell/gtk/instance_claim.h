// One instance per user on Linux: the application identifier as unique name on the session
// bus, and a lock file in the profile folder for where there is no bus (or another session's
// instance uses the same profile).
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/gtk/file_descriptor.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/policy/single_instance.h"

namespace velmo::shell::gtk {

class InstanceClaim {
 public:
  InstanceClaim() = default;
  ~InstanceClaim();
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;

  // Starts connecting to the session bus on GDBus's worker thread, so that the connection is
  // made while the display opens; claim() then finds it (or its failure) ready.
  static void connect_early();

  // Asks for `identifier` on the session bus and, unless another process holds it, locks
  // `profile`. When another instance runs, asks it to show its window. `show_window` runs on
  // the main thread each time a later start asks this instance to. Writes the message of a
  // start that cannot go on to the log.
  InstanceVerdict claim(const std::string& identifier, std::string_view product_name,
                        const std::optional<std::filesystem::path>& profile,
                        std::function<void()> show_window);

 private:
  static void on_activate(GApplication* application, gpointer self);
  BusClaim claim_name(const std::string& identifier);
  ProfileLock lock_profile(const std::filesystem::path& profile);

  GObjectPtr<GApplication> application_;
  std::function<void()> show_window_;
  FileDescriptor lock_;  // held open (and locked) for the whole run
};

}  // namespace velmo::shell::gtk
