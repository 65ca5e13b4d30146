// The question the window puts to the user when a page asks for a permission that is not
// granted by itself.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/policy/navigation_scope.h"
#include "shell/policy/permission.h"

namespace velmo::shell {

// Who asks: the page on screen, or (when the engine does not say which frame asked) that page or
// one of the pages it embeds in frames.
enum class Asker { kPage, kPageOrEmbedded };

// "<origin> wants to use your camera and microphone", or "<origin> or a page it embeds wants
// to ...". `origin` is the shown form of the page's origin (navigation_scope's shown_origin).
std::string permission_question(std::string_view origin, std::span<const PermissionKind> kinds,
                                Asker asker = Asker::kPage);

// A prompt's buttons and keys take effect only once it has been visible this long, so that a
// click or key press the page provoked before it appeared cannot answer it.
inline constexpr std::chrono::milliseconds kPromptArmDelay{1000};
bool prompt_takes_answers(std::chrono::steady_clock::duration visible_for);

// A prompt has no keys of its own (no mnemonic such as Alt+A): a key acts on it only while it
// holds the keyboard focus, which a page cannot give it. Every key pressed while it stands
// starts its delay again (a page could have the user hammer a key and raise its request at the
// right moment), except a key the armed prompt takes itself while it holds the focus: that one
// is the user answering it.
bool key_restarts_arm_delay(bool armed, bool prompt_has_focus);

// Where a prompt goes: above the page, or below it when the pointer's last position in the page
// is where the prompt above would appear (a page could have the user click or double-click
// there). `pointer_y` is in the page's coordinates, absent when unknown.
enum class PromptPlace { kAbove, kBelow };
PromptPlace prompt_place(std::optional<double> pointer_y, int prompt_height);
// Kept clear of the pointer beyond the prompt's own height, in pixels.
inline constexpr int kPromptPointerMargin = 48;

// Whether the user's grant to a page may outlive it (the engine keeps grants for the rest of a
// web view's process): only the window's own pages'. Another origin's grant ends with its page.
bool grant_outlives_page(std::string_view page, const WindowScope& scope);

}  // namespace velmo::shell
