// The stand-in's toast service: the Windows Runtime classes a desktop application shows toasts
// with (Windows.Data.Xml.Dom.XmlDocument, Windows.UI.Notifications.ToastNotification and
// ToastNotificationManager), registered in the Wine prefix for this DLL while it is loaded, and
// a notification centre. A toast shown for an identity with no AppUserModelId registration
// raises Failed; a shown toast clicked raises its own Activated; a toast that timed out into the
// centre and is clicked there is activated through the identity's registered activator
// (INotificationActivationCallback::Activate with the toast's launch attribute).
#pragma once

#include <nlohmann/json.hpp>

namespace velmo::standin {

class ToastService {
 public:
  // Registers the classes for this DLL (once; removed again when the DLL unloads).
  static void install();
  // On the engine's thread, at each tick: writes the toasts shown since, raises Failed for
  // those of an unregistered identity.
  static void poll();
  // A scenario step with a "toast" action; true once played.
  static bool play(const nlohmann::json& step);
};

}  // namespace velmo::standin
