/*
 * Turns a menu snapshot into an HMENU, and a chosen item or its key back into a call of the
 * activation callback. MenuBuilder numbers the activatable items and files each under its number;
 * a bar keeps that map in bars_, a context menu in a BuiltPopup. Bar clicks and translated
 * accelerators arrive as WM_COMMAND in the window's subclass and end in run_command, as does a key
 * the web view reports; a context menu's choice is what TrackPopupMenuEx returns. The subclass
 * holds a raw pointer to the presenter, so it must come off before the presenter goes.
 */
#include "shell/win32/menu_presenter.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "shell/groups/image_group.h"
#include "shell/policy/accelerator.h"
#include "shell/win32/main_thread.h"
#include "shell/win32/monitors.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {

// A window's menu bar as shown: the menu, what its commands stand for, its accelerators and
// the bitmaps its icon items draw.
struct Win32MenuPresenter::ShownBar {
  std::string label;
  UniqueMenu menu;
  std::map<UINT, MenuSnapshot> commands;
  std::vector<ACCEL> accelerators;
  // Null when no item has a usable accelerator; translate_accelerator checks for that.
  UniqueAcceleratorTable table;
  // The menu items hold bare handles to these, so they have to be kept for as long as the menu is
  // shown.
  std::vector<UniqueBitmap> bitmaps;
};

// A context menu built and waiting for its loop: where it shows, and what its commands stand
// for.
struct Win32MenuPresenter::BuiltPopup {
  UniqueMenu menu;
  std::map<UINT, MenuSnapshot> commands;
  std::vector<UniqueBitmap> bitmaps;
  POINT where{};  // on the screen; unset: at the pointer when the loop starts
  bool at_pointer = false;
};

namespace {

constexpr UINT_PTR kSubclassId = 0x7665;  // one subclass of the presenter per window
// Not 0, because TrackPopupMenuEx returns 0 when nothing was chosen.
constexpr UINT kFirstCommand = 1;
// WM_COMMAND carries a command in 16 bits.
constexpr UINT kLastCommand = 0xFFFF;

std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The virtual key of a key name ("K", "F5", "Space", "Plus", ...), and how a menu shows it.
std::optional<std::pair<WORD, std::wstring>> virtual_key(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    // The virtual key of a letter or digit is its upper-case ASCII code, so "k" and "K" both give
    // 0x4B and show as "K".
    if (std::isalnum(c)) {
      const auto upper = static_cast<char>(std::toupper(c));
      return std::pair{static_cast<WORD>(upper), std::wstring(1, static_cast<wchar_t>(upper))};
    }
    // "+" and "=" name the same key and differ only in the text shown; neither adds Shift. The
    // VK_OEM codes from 1 to 7 stand for these characters on a US layout and may carry others
    // elsewhere.
    static const std::pair<char, WORD> kPunctuation[] = {
        {'+', VK_OEM_PLUS},   {'=', VK_OEM_PLUS}, {'-', VK_OEM_MINUS}, {',', VK_OEM_COMMA},
        {'.', VK_OEM_PERIOD}, {';', VK_OEM_1},    {'/', VK_OEM_2},     {'`', VK_OEM_3},
        {'[', VK_OEM_4},      {'\\', VK_OEM_5},   {']', VK_OEM_6},     {'\'', VK_OEM_7},
    };
    for (const auto& [character, key] : kPunctuation) {
      if (character == name[0]) return std::pair{key, std::wstring(1, static_cast<wchar_t>(c))};
    }
    return std::nullopt;
  }
  const std::string key = lower(std::string(name));
  // "F" alone was taken as a letter above, so digits must follow here. "F12" becomes VK_F1 + 11,
  // while "F0" and "F25" give nothing.
  if (key.size() >= 2 && key[0] == 'f' && std::all_of(key.begin() + 1, key.end(), ::isdigit)) {
    const int number = std::stoi(key.substr(1));
    if (number >= 1 && number <= 24) {
      return std::pair{static_cast<WORD>(VK_F1 + number - 1), L"F" + std::to_wstring(number)};
    }
    return std::nullopt;
  }
  // The names are written in lower case because they are compared with the lowered `key`. Several
  // spellings may share a key, and then the menu shows one text for them: "Return" appears as
  // "Enter".
  static const std::pair<std::string_view, std::pair<WORD, const wchar_t*>> kNamed[] = {
      {"space", {VK_SPACE, L"Space"}},
      {"enter", {VK_RETURN, L"Enter"}},
      {"return", {VK_RETURN, L"Enter"}},
      {"tab", {VK_TAB, L"Tab"}},
      {"escape", {VK_ESCAPE, L"Esc"}},
      {"esc", {VK_ESCAPE, L"Esc"}},
      {"backspace", {VK_BACK, L"Backspace"}},
      {"delete", {VK_DELETE, L"Del"}},
      {"del", {VK_DELETE, L"Del"}},
      {"insert", {VK_INSERT, L"Ins"}},
      {"home", {VK_HOME, L"Home"}},
      {"end", {VK_END, L"End"}},
      {"pageup", {VK_PRIOR, L"PgUp"}},
      {"pagedown", {VK_NEXT, L"PgDn"}},
      {"up", {VK_UP, L"Up"}},
      {"arrowup", {VK_UP, L"Up"}},
      {"down", {VK_DOWN, L"Down"}},
      {"arrowdown", {VK_DOWN, L"Down"}},
      {"left", {VK_LEFT, L"Left"}},
      {"arrowleft", {VK_LEFT, L"Left"}},
      {"right", {VK_RIGHT, L"Right"}},
      {"arrowright", {VK_RIGHT, L"Right"}},
      {"plus", {VK_OEM_PLUS, L"+"}},
      {"minus", {VK_OEM_MINUS, L"-"}},
  };
  for (const auto& [written, found] : kNamed) {
    if (written == key) return std::pair{found.first, std::wstring(found.second)};
  }
  return std::nullopt;
}

// Straight RGBA to the premultiplied BGRA that menus draw, scaled to `side` pixels square
// (each target pixel the mean of the source pixels it covers).
UniqueBitmap menu_bitmap(const RgbaImage& image, int side) {
  if (image.width == 0 || image.height == 0 || side <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = side;
  info.bmiHeader.biHeight = -side;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return nullptr;
  auto* out = static_cast<BYTE*>(bits);
  const auto sides = static_cast<std::uint64_t>(side);
  for (std::uint64_t y = 0; y < sides; ++y) {
    const std::uint64_t top = y * image.height / sides;
    // Taking at least one source row keeps the mean defined when the image is enlarged. With 8
    // rows drawn on 16, y = 2 gives top 1 and an unclamped bottom of 3 * 8 / 16 = 1: an empty
    // range and a division by zero below. Columns are treated the same way.
    const std::uint64_t bottom = std::max(top + 1, (y + 1) * image.height / sides);
    for (std::uint64_t x = 0; x < sides; ++x) {
      const std::uint64_t left = x * image.width / sides;
      const std::uint64_t right = std::max(left + 1, (x + 1) * image.width / sides);
      std::uint64_t sum[4] = {0, 0, 0, 0};  // premultiplied r, g, b and alpha
      for (std::uint64_t row = top; row < bottom; ++row) {
        for (std::uint64_t column = left; column < right; ++column) {
          const std::uint8_t* pixel = &image.rgba[(row * image.width + column) * 4];
          // Weighting by alpha before averaging keeps the colour of transparent pixels out of the
          // edges.
          for (int channel = 0; channel < 3; ++channel) sum[channel] += pixel[channel] * pixel[3];
          sum[3] += pixel[3];
        }
      }
      const std::uint64_t count = (bottom - top) * (right - left);
      BYTE* target = out + (y * sides + x) * 4;
      // The sums are in RGBA order and the target in BGRA, so blue comes from sum[2]. The division
      // by 255 undoes the scale of alpha: one pixel of red 200 and alpha 128 gives 25600 / 255 =
      // 100 in target[2] and 128 in target[3].
      target[0] = static_cast<BYTE>(sum[2] / 255 / count);
      target[1] = static_cast<BYTE>(sum[1] / 255 / count);
      target[2] = static_cast<BYTE>(sum[0] / 255 / count);
      target[3] = static_cast<BYTE>(sum[3] / count);
    }
  }
  return bitmap;
}

// Builds the HMENU of a menu's items; gives each activatable item a command.
class MenuBuilder {
 public:
  MenuBuilder(std::map<UINT, MenuSnapshot>& commands, std::vector<ACCEL>* accelerators,
              std::vector<UniqueBitmap>& bitmaps, int icon_side)
      : commands_(commands),
        accelerators_(accelerators),
        bitmaps_(bitmaps),
        icon_side_(icon_side) {}

  // False when the menu has more items than a menu's commands can number.
  bool fill(HMENU menu, const MenuSnapshot& snapshot) {
    // Submenus come back here through append on the same builder, so the numbering runs on through
    // nested levels and a command is unique in the whole menu.
    for (const MenuSnapshot& item : snapshot.items) {
      if (!append(menu, item)) return false;
    }
    return true;
  }

 private:
  bool append(HMENU menu, const MenuSnapshot& item) {
    if (item.kind == MenuNodeKind::kSeparator) {
      return AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    }
    std::wstring text = win32_menu_text(item.text);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_ID;
    info.fState = item.enabled ? MFS_ENABLED : MFS_DISABLED;
    if (item.kind == MenuNodeKind::kSubmenu) {
      // The submenu belongs to this call until InsertMenuItemW attaches it; from then on it is
      // destroyed with its parent. Each failure before that point has to destroy it here.
      HMENU submenu = CreatePopupMenu();
      if (submenu == nullptr) return false;
      if (!fill(submenu, item)) {
        DestroyMenu(submenu);
        return false;
      }
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = submenu;
    } else {
      // Once 0xFFFF has been given out the build fails, since a larger number would be cut to 16
      // bits in WM_COMMAND and could name another item.
      if (next_ > kLastCommand) return false;
      info.wID = next_++;
      // Filed even when the item is disabled: run_command looks at `enabled` itself, to swallow
      // the key of a greyed item. The map holds a copy, so the caller's snapshot need not outlive
      // the build.
      commands_.emplace(info.wID, item);
      if (item.kind == MenuNodeKind::kCheck && item.checked) info.fState |= MFS_CHECKED;
      if (item.kind == MenuNodeKind::kIcon && item.icon) {
        // When no bitmap can be made, the item is still added, with its text alone.
        if (auto bitmap = menu_bitmap(item.icon->image(), icon_side_)) {
          info.fMask |= MIIM_BITMAP;
          info.hbmpItem = bitmap.get();
          bitmaps_.push_back(std::move(bitmap));
        }
      }
      if (item.accelerator) {
        if (const auto accelerator = win32_accelerator(*item.accelerator)) {
          // Win32 menus set what follows a tab in a column of its own, where shortcuts are shown.
          text += L"\t" + accelerator->text;
          // A context menu shows its shortcuts too, but they trigger nothing there, as it passes
          // no list to collect them in.
          if (accelerators_) {
            accelerators_->push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | accelerator->modifiers),
                                           accelerator->key, static_cast<WORD>(info.wID)});
          }
        } else {
          // Only the shortcut is dropped; the item itself is still added and can be clicked.
          log::warning("menu item '" + item.id + "': accelerator \"" + *item.accelerator +
                       "\" cannot be used on Windows");
        }
      }
    }
    // Set only now, because appending the shortcut to `text` may have moved its buffer.
    info.dwTypeData = text.data();
    // Inserting by position at the current item count puts the item at the end.
    const bool inserted = InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info) != FALSE;
    if (!inserted && info.hSubMenu != nullptr) DestroyMenu(info.hSubMenu);
    return inserted;
  }

  std::map<UINT, MenuSnapshot>& commands_;
  std::vector<ACCEL>* accelerators_;  // null for a context menu
  std::vector<UniqueBitmap>& bitmaps_;
  int icon_side_;
  UINT next_ = kFirstCommand;
};

int icon_side(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  // The system's small icon width at the window's own DPI, so that icons match the menu text on a
  // scaled monitor; a DPI of 0 is replaced by the default of 96.
  const int side = GetSystemMetricsForDpi(SM_CXSMICON, dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi);
  return side > 0 ? side : 16;
}

BYTE modifiers_held() {
  BYTE held = 0;
  // GetKeyState sets the high bit of its signed result while a key is down, hence the test for a
  // negative value. It reflects the input messages this thread has taken from its queue.
  if (GetKeyState(VK_CONTROL) < 0) held |= FCONTROL;
  if (GetKeyState(VK_SHIFT) < 0) held |= FSHIFT;
  if (GetKeyState(VK_MENU) < 0) held |= FALT;
  return held;
}

}  // namespace

std::optional<Win32Accelerator> win32_accelerator(std::string_view accelerator) {
  const auto parsed = parse_accelerator(accelerator);
  // An accelerator table has no Windows-key modifier.
  if (!parsed || parsed->super) return std::nullopt;
  const auto key = virtual_key(parsed->key);
  if (!key) return std::nullopt;
  Win32Accelerator result;
  if (parsed->control) result.modifiers |= FCONTROL;
  if (parsed->shift) result.modifiers |= FSHIFT;
  if (parsed->alt) result.modifiers |= FALT;
  // The text lists the modifiers in this fixed order, whatever order the accelerator was written
  // in.
  if (result.modifiers & FCONTROL) result.text += L"Ctrl+";
  if (result.modifiers & FSHIFT) result.text += L"Shift+";
  if (result.modifiers & FALT) result.text += L"Alt+";
  result.key = key->first;
  result.text += key->second;
  return result;
}

std::wstring win32_menu_text(std::string_view text) {
  std::string menu;
  // Works on UTF-8 bytes, which is sound because "&" and "_" never occur inside a multi-byte
  // character. "_Save & Quit" becomes "&Save && Quit" and "a__b" becomes "a_b". Pairs are taken
  // from the left, so "___x" becomes "_&x".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      menu += "&&";
    } else if (text[i] == '_') {
      const bool doubled = i + 1 < text.size() && text[i + 1] == '_';
      menu += doubled ? "_" : "&";
      if (doubled) ++i;
    } else {
      menu += text[i];
    }
  }
  return to_wide(menu);
}

Win32MenuPresenter::Win32MenuPresenter(MenuWindows windows, MenuActivation activated)
    : windows_(std::move(windows)), activated_(std::move(activated)) {}

Win32MenuPresenter::~Win32MenuPresenter() {
  for (const auto& [window, bar] : bars_) {
    // The subclass was given a bare pointer to this object; left on, it would use that pointer at
    // the window's next message.
    RemoveWindowSubclass(window, &Win32MenuPresenter::bar_procedure, kSubclassId);
    SetMenu(window, nullptr);  // the bar's menu is destroyed with `bars_`
  }
}

void Win32MenuPresenter::show_bar(const std::string& label, const MenuSnapshot& shown) {
  const HWND window = windows_.find ? windows_.find(label) : nullptr;
  if (window == nullptr) return;
  // The new bar is built completely before the window is touched, so a failure up to the
  // subclassing leaves the bar shown so far, and its commands, as they were.
  auto bar = std::make_unique<ShownBar>();
  bar->label = label;
  bar->menu.reset(CreateMenu());
  if (!bar->menu) return;
  if (!MenuBuilder(bar->commands, &bar->accelerators, bar->bitmaps, icon_side(window))
           .fill(bar->menu.get(), shown)) {
    log::warning("the menu of window '" + label + "' has more items than Windows can number");
    return;
  }
  if (!bar->accelerators.empty()) {
    bar->table.reset(CreateAcceleratorTableW(bar->accelerators.data(),
                                             static_cast<int>(bar->accelerators.size())));
  }
  // Needed only for a window's first bar: the subclass finds the current bar through bars_ at each
  // message, so it serves the replacements as well.
  if (!bars_.contains(window) &&
      !SetWindowSubclass(window, &Win32MenuPresenter::bar_procedure, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(this))) {
    log::warning("the menu bar of window '" + label + "' cannot hear its items");
    return;
  }
  // The new bar first, then the old one goes: the window never points at a destroyed menu.
  SetMenu(window, bar->menu.get());
  // Windows does not redraw the bar by itself when the menu changes after the window was created.
  DrawMenuBar(window);
  // This destroys the previous ShownBar, and its HMENU with it, now that SetMenu has detached it.
  bars_[window] = std::move(bar);
  log::debug("menu bar of window '" + label + "': " + std::to_string(shown.items.size()) +
             " entries");
}

void Win32MenuPresenter::take_bar_off(const std::string& label) {
  // Collected first, because taking a bar off erases it from the map being walked. The label
  // stored with the bar is used, so this does not depend on windows_.find still knowing the
  // window.
  std::vector<HWND> shown;
  for (const auto& [window, bar] : bars_) {
    if (bar->label == label) shown.push_back(window);
  }
  for (const HWND window : shown) take_bar_off(window);
}

void Win32MenuPresenter::take_bar_off(HWND window) {
  const auto shown = bars_.find(window);
  // A window without a bar is left alone, so calling this twice is harmless.
  if (shown == bars_.end()) return;
  RemoveWindowSubclass(window, &Win32MenuPresenter::bar_procedure, kSubclassId);
  SetMenu(window, nullptr);
  bars_.erase(shown);
}

std::expected<void, std::string> Win32MenuPresenter::popup(const std::string& label,
                                                           const MenuSnapshot& items,
                                                           std::optional<Point> at) {
  const HWND owner = windows_.find ? windows_.find(label) : nullptr;
  if (owner == nullptr || !IsWindowVisible(owner))
    return std::unexpected("the window is not shown");
  auto popup = std::make_shared<BuiltPopup>();
  popup->menu.reset(CreatePopupMenu());
  if (!popup->menu || !MenuBuilder(popup->commands, nullptr, popup->bitmaps, icon_side(owner))
                           .fill(popup->menu.get(), items)) {
    return std::unexpected("the menu could not be built");
  }
  if (at) {
    // Logical pixels of the page to physical ones on the screen.
    const double scale = window_scale(owner);
    const POINT origin = windows_.page_origin ? windows_.page_origin(label) : POINT{0, 0};
    // The page origin is already physical, so only the offset is scaled. At scale 1.5 with the
    // origin at (0, 40), the point (10, 20) becomes (15, 70) in the client area, which
    // ClientToScreen then moves to the screen.
    popup->where.x = origin.x + static_cast<LONG>(std::lround(at->x * scale));
    popup->where.y = origin.y + static_cast<LONG>(std::lround(at->y * scale));
    ClientToScreen(owner, &popup->where);
  } else {
    popup->at_pointer = true;
  }
  // The menu's own loop runs until the user chose or cancelled: from a message of its own, so
  // that the call that asked for it is answered first.
  post_to_main_thread(
      [self = shared_from_this(), label, popup] { self->track_popup(label, *popup); });
  return {};
}

void Win32MenuPresenter::track_popup(const std::string& label, const BuiltPopup& popup) {
  const HWND owner = windows_.find ? windows_.find(label) : nullptr;
  if (owner == nullptr) return;  // closed in between
  POINT where = popup.where;
  if (popup.at_pointer) GetCursorPos(&where);
  // The owner must be the foreground window, or the menu does not close when the user clicks
  // elsewhere.
  SetForegroundWindow(owner);
  // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND, so a
  // context menu's numbers, which also start at 1, are not mistaken for those of the window's bar.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, where.x,
      where.y, owner, nullptr));
  // An empty message after the menu has closed is the customary companion of SetForegroundWindow
  // here: without it, the next menu may vanish as soon as it opens.
  PostMessageW(owner, WM_NULL, 0, 0);
  if (const auto found = popup.commands.find(chosen);
      chosen != 0 && found != popup.commands.end()) {
    if (activated_) activated_(label, found->second);
  }
}

bool Win32MenuPresenter::translate_accelerator(MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // Keys go to the focused child window, while bars are filed under the top-level one. A message
  // without a window finds nothing, as show_bar files no null handle.
  const HWND window = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  const auto shown = bars_.find(window);
  if (shown == bars_.end() || !shown->second->table) return false;
  // On a match Windows sends WM_COMMAND with 1 in the high word to the window, and bar_procedure
  // carries out the item.
  return TranslateAcceleratorW(window, shown->second->table.get(), &message) != 0;
}

std::function<void()> Win32MenuPresenter::accelerator_key(const std::string& label,
                                                          UINT virtual_key) {
  const auto shown =
      std::ranges::find_if(bars_, [&](const auto& entry) { return entry.second->label == label; });
  if (shown == bars_.end()) return {};
  const BYTE held = modifiers_held();
  for (const ACCEL& accelerator : shown->second->accelerators) {
    // The modifiers must match exactly: with Ctrl and Shift held, an entry for Ctrl+K does not
    // fire. FVIRTKEY is masked out because it says how `key` is to be read and is not a modifier.
    if (accelerator.key == virtual_key && (accelerator.fVirt & ~FVIRTKEY) == held) {
      // By window and command: the bar may be rebuilt or gone by the time it runs.
      return [this, window = shown->first, command = accelerator.cmd] {
        run_command(window, command);
      };
    }
  }
  return {};
}

// True means the command belongs to the bar and is dealt with, even if nothing was activated;
// false lets bar_procedure pass the message on.
bool Win32MenuPresenter::run_command(HWND window, UINT command) {
  const auto shown = bars_.find(window);
  if (shown == bars_.end()) return false;
  const auto found = shown->second->commands.find(command);
  if (found == shown->second->commands.end()) return false;
  if (!found->second.enabled) return true;  // a greyed item's key does nothing
  // Copies: the activation may rebuild the bar that holds them.
  const std::string label = shown->second->label;
  const MenuSnapshot item = found->second;
  if (activated_) activated_(label, item);
  return true;
}

LRESULT CALLBACK Win32MenuPresenter::bar_procedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam, UINT_PTR, DWORD_PTR presenter) {
  auto* self = reinterpret_cast<Win32MenuPresenter*>(presenter);
  switch (message) {
    case WM_COMMAND:
      // From the menu (0) or an accelerator (1); controls send their own handle.
      if (lparam == 0 && HIWORD(wparam) <= 1 && self->run_command(window, LOWORD(wparam))) {
        return 0;
      }
      break;
    case WM_DESTROY:
      // The bar's menu is the presenter's to destroy, not the window's.
      self->take_bar_off(window);
      break;
    default:
      break;
  }
  // WM_DESTROY also goes on from here, so the window's own procedure still sees it.
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace velmo::shell::win32
