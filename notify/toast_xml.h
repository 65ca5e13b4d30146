// The Windows toast for one notification, as the XML handed to the toast service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "notify/notification_request.h"

namespace velmo::notify {

// Sender identity for a request without one: the system's own PowerShell shortcut, which
// every Windows installation has registered for toasts.
inline constexpr std::string_view kFallbackSenderId =
    "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\WindowsPowerShell\\v1.0\\powershell.exe";

std::string_view toast_sender_id(const NotificationRequest& request);

// Escapes exactly & < > " ' ; everything else, line breaks included, passes unchanged.
std::string escape_xml(std::string_view text);

// A text of the toast: the characters XML 1.0 does not allow (most control characters, U+FFFE,
// U+FFFF) and bytes that are not UTF-8 become U+FFFD, else the service's LoadXml refuses the
// whole toast; then escaped as above.
std::string toast_text(std::string_view text);

// The audio element for a sound name; nothing for "Default" (the system's toast sound).
std::optional<std::string> toast_audio_element(std::optional<std::string_view> sound_name);

// An attribute's value: as toast_text, and tab, line feed and carriage return as character
// references, since an XML reader turns them into spaces in an attribute.
std::string toast_attribute(std::string_view text);

// `windows_major_version` picks the template: "ToastGeneric" from 7 on, else "ToastText04".
// `launch`, when not empty, is the toast's `launch` attribute: the notification centre hands it
// back to the application's activator when the toast is clicked there. The shell puts only an
// identity of its own making there, never page text.
std::string toast_xml(const NotificationRequest& request, unsigned windows_major_version,
                      std::string_view launch = {});

}  // namespace velmo::notify
