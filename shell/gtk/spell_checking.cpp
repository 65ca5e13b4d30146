#include "shell/gtk/spell_checking.h"

#include <enchant.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/policy/spelling_languages.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

using EnchantBrokerPtr = handle::Unique<EnchantBroker*, &enchant_broker_free>;

std::vector<std::string> locale_names() {
  std::vector<std::string> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
  return names;
}

std::vector<std::string> installed_locale_languages() {
  // Made at the first question: a locale without a language (C, POSIX) never loads enchant's
  // providers.
  EnchantBrokerPtr broker;
  return spelling_languages(locale_names(), [&](const std::string& tag) {
    if (!broker) broker = EnchantBrokerPtr(enchant_broker_init());
    return broker && enchant_broker_dict_exists(broker.get(), tag.c_str()) != 0;
  });
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

void set_up(WebKitWebContext* context) {
  static const std::vector<std::string> languages = installed_locale_languages();
  if (languages.empty()) {
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    log::debug("spell checking off: no dictionary for the languages of the locale");
    return;
  }
  std::vector<const char*> list;
  for (const auto& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  log::debug("spell checking in " + joined(languages));
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
  if (!webkit_hit_test_result_context_is_editable(hit)) return FALSE;
  std::vector<std::string> guesses;
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    if (webkit_context_menu_item_get_stock_action(entry) !=
        WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS) {
      continue;
    }
    // The item's label is reachable only through its GtkAction (deprecated, still present).
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkAction* action = webkit_context_menu_item_get_action(entry);
    const char* label = action ? gtk_action_get_label(action) : nullptr;
    G_GNUC_END_IGNORE_DEPRECATIONS
    guesses.emplace_back(label ? label : "");
  }
  // The suggestions come from what the user typed: only a test build names them.
#ifdef VELMO_TEST_BUILD
  log::debug("context menu of an editable field: " + std::to_string(guesses.size()) +
             " spelling suggestions: " + joined(guesses));
#else
  log::debug("context menu of an editable field: " + std::to_string(guesses.size()) +
             " spelling suggestions");
#endif
  return FALSE;  // the engine shows its menu
}

}  // namespace

void apply_spell_checking(WebKitWebContext* context) {
  // At the loop's first idle moment: asking enchant and loading the dictionaries (several
  // milliseconds) waits until the first page's load has begun, long before anyone types. A weak
  // reference: a context released before then (its processes end with it) is left alone.
  auto weak = std::make_unique<GWeakRef>();
  g_weak_ref_init(weak.get(), context);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        if (const auto held =
                adopt(static_cast<GObject*>(g_weak_ref_get(static_cast<GWeakRef*>(data))))) {
          set_up(WEBKIT_WEB_CONTEXT(held.get()));
        }
        return G_SOURCE_REMOVE;
      },
      weak.release(),
      [](gpointer data) {
        const std::unique_ptr<GWeakRef> owned(static_cast<GWeakRef*>(data));
        g_weak_ref_clear(owned.get());
      });
}

void watch_context_menus(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace velmo::shell::gtk
