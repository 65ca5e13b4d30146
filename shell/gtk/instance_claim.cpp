/*
 * Settles whether this start becomes the running instance, first by the application name on the
 * session bus, then by an flock on a file in the profile folder. claim() runs both steps, has
 * decide_instance() weigh their results and logs why a start does not go on. The bus step also
 * wires up the signal through which later starts reach show_window_. That signal carries a bare
 * pointer to the InstanceClaim, so the destructor has to cut it.
 */
#include "shell/gtk/instance_claim.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "shell/gtk/gobject/gerror_text.h"
#include "shell/gtk/instance_application.h"
#include "shell/gtk/private_folder.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

constexpr const char* kLockFileName = "instance.lock";

// The connection stays GLib's shared session connection; this only collects the result.
void on_bus_connected(GObject*, GAsyncResult* result, gpointer) {
  // The outcome is dropped, an error included: claim_name() finds out for itself whether there is
  // a bus and logs that.
  GError* raw_error = nullptr;
  const auto bus = adopt(g_bus_get_finish(result, &raw_error));
  const GErrorPtr error(raw_error);
}

}  // namespace

void InstanceClaim::connect_early() {
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &on_bus_connected, nullptr);
}

InstanceClaim::~InstanceClaim() {
  if (application_) g_signal_handlers_disconnect_by_data(application_.get(), this);
}

InstanceVerdict InstanceClaim::claim(const std::string& identifier, std::string_view product_name,
                                     const std::optional<std::filesystem::path>& profile,
                                     std::function<void()> show_window) {
  // Stored before the name is requested, so that an activation finds the callback in place once
  // this process holds the name.
  show_window_ = std::move(show_window);
  const BusClaim bus = claim_name(identifier);
  // When the name is held elsewhere the profile folder is neither created nor locked. That case
  // and a missing profile both count as kUnavailable, which is distinct from a lock that another
  // process holds.
  const ProfileLock lock = bus == BusClaim::kRunningElsewhere || !profile
                               ? ProfileLock::kUnavailable
                               : lock_profile(*profile);
  const InstanceVerdict verdict = decide_instance(bus, lock);
  if (verdict == InstanceVerdict::kHandedOver) {
    log::info(std::string(product_name) + " is running already: its window was asked to show");
  } else if (verdict == InstanceVerdict::kInUse) {
    log::warning(profile_in_use_message(product_name, bus, *profile));
  }
  return verdict;
}

BusClaim InstanceClaim::claim_name(const std::string& identifier) {
  application_ = make_instance_application(identifier.c_str());
  if (!application_) {
    log::warning("'" + identifier + "' is no valid application identifier: no single instance");
    return BusClaim::kNoBus;
  }
  g_signal_connect(application_.get(), "activate", G_CALLBACK(&InstanceClaim::on_activate), this);
  GError* raw_error = nullptr;
  if (!g_application_register(application_.get(), nullptr, &raw_error)) {
    const GErrorPtr error(raw_error);
    log::warning("cannot register on the session bus: " + gerror_text(error.get()));
    return BusClaim::kNoBus;
  }
  GApplication* application = application_.get();
  if (g_application_get_is_remote(application)) {
    // The running instance raises its window; the call must leave before this process ends.
    g_application_activate(application);
    // GDBus writes from its worker thread, so the activate call may return before its message is
    // sent; the flush waits for that.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return BusClaim::kRunningElsewhere;
  }
  // GLib registers without a bus as a non-unique application.
  if (g_application_get_dbus_connection(application) == nullptr) {
    log::info("no session bus: one instance is kept by the profile lock alone");
    return BusClaim::kNoBus;
  }
  return BusClaim::kPrimary;
}

ProfileLock InstanceClaim::lock_profile(const std::filesystem::path& profile) {
  if (auto made = make_private_folder(profile, ExistingFolder::kLeave); !made) {
    log::warning(made.error());
    return ProfileLock::kUnavailable;
  }
  const auto path = profile / kLockFileName;
  // The file serves only to carry the lock; nothing is read from it or written to it. O_NOFOLLOW
  // makes the open fail if the last path component is a symbolic link.
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.valid()) {
    log::warning("cannot open " + path.string() + ": " + std::strerror(errno));
    return ProfileLock::kUnavailable;
  }
  // flock belongs to the open file: the engine's helper processes never inherit it (CLOEXEC),
  // and it ends with this process however it ends.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    // Copied at once, since building the message below could change errno. Only EWOULDBLOCK shows
    // that another holder exists; other errors just leave the lock unavailable.
    const int error = errno;
    if (error == EWOULDBLOCK) return ProfileLock::kHeldByAnother;
    log::warning("cannot lock " + path.string() + ": " + std::strerror(error));
    return ProfileLock::kUnavailable;
  }
  // Moving the descriptor keeps the lock, which belongs to the open file and not to the local
  // variable.
  lock_ = std::move(fd);
  return ProfileLock::kAcquired;
}

void InstanceClaim::on_activate(GApplication*, gpointer self) {
  auto& claim = *static_cast<InstanceClaim*>(self);
  if (claim.show_window_) claim.show_window_();
}

}  // namespace velmo::shell::gtk
