// Spell checking in the web views: on, in the languages of the user's locale for which a
// dictionary is installed (enchant, with hunspell dictionaries); off when there is none.
#pragma once

#include <webkit2/webkit2.h>

namespace velmo::shell::gtk {

// Main thread; the languages are looked up once per process, and set at the loop's next idle
// moment.
void apply_spell_checking(WebKitWebContext* context);

// Logs at debug level what the engine offers in the context menu of an editable field: how
// many spelling suggestions (in a test build, also which), so that the tests can see them.
void watch_context_menus(WebKitWebView* view);

}  // namespace velmo::shell::gtk
