/*
 * Fills a shell link object in memory and saves it as a .lnk file. The one COM object is used
 * through three interfaces in turn: IShellLinkW for the target, folder, icon and description,
 * IPropertyStore for the two toast properties, and IPersistFile for the file. The first failing
 * step ends the work and is returned with its HRESULT; since Save comes last, an earlier failure
 * leaves an existing shortcut untouched.
 */
#include "packaging/windows/shortcut/app_shortcut.h"

#include <propvarutil.h>
#include <shobjidl.h>

#include "shell/win32/com_ptr.h"
#include "shell/win32/toast_activator.h"

namespace velmo::packaging {
namespace {

using shell::win32::ComPtr;
using shell::win32::query;

// System.AppUserModel.ID (PKEY_AppUserModel_ID of propkey.h), written out here so that this file
// needs no GUID definitions of its own.
constexpr PROPERTYKEY kAppUserModelId{
    {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

// System.AppUserModel.ToastActivatorCLSID (PKEY_AppUserModel_ToastActivatorCLSID): the COM class
// the notification centre starts or calls when one of the application's toasts is clicked there.
constexpr PROPERTYKEY kToastActivatorClsid{
    {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 26};

// The folder of a path, for the shortcut's working directory.
std::wstring parent_folder(const std::wstring& path) {
  // Accepts either slash: C:\Apps\velmo.exe gives C:\Apps, and a bare file name gives an empty
  // folder.
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring{} : path.substr(0, separator);
}

}  // namespace

std::expected<void, ShortcutError> write_app_shortcut(const AppShortcut& shortcut) {
  // ShortcutError keeps only the pointer to the step, so pass string literals, which outlive the
  // call.
  auto fail = [](const char* step, HRESULT result) {
    return std::unexpected(ShortcutError{step, result});
  };
  ComPtr<IShellLinkW> link;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.put()));
  if (FAILED(result)) return fail("CoCreateInstance(ShellLink)", result);
  if (FAILED(result = link->SetPath(shortcut.target_path.c_str())))
    return fail("IShellLinkW::SetPath", result);
  if (FAILED(result = link->SetWorkingDirectory(parent_folder(shortcut.target_path).c_str())))
    return fail("IShellLinkW::SetWorkingDirectory", result);
  // Index 0 is the first icon in the executable itself.
  if (FAILED(result = link->SetIconLocation(shortcut.target_path.c_str(), 0)))
    return fail("IShellLinkW::SetIconLocation", result);
  if (FAILED(result = link->SetDescription(shortcut.description.c_str())))
    return fail("IShellLinkW::SetDescription", result);

  auto store = query<IPropertyStore>(link, IID_IPropertyStore);
  if (!store) return fail("QueryInterface(IPropertyStore)", E_NOINTERFACE);
  PROPVARIANT app_id;
  if (FAILED(result = InitPropVariantFromString(shortcut.app_id.c_str(), &app_id)))
    return fail("InitPropVariantFromString", result);
  result = store->SetValue(kAppUserModelId, app_id);
  // Cleared before the result is checked, so the string is freed on failure too.
  PropVariantClear(&app_id);
  if (FAILED(result)) return fail("IPropertyStore::SetValue(AppUserModel.ID)", result);
  // VT_CLSID by hand: InitPropVariantFromCLSID would add propsys.dll to the imports.
  PROPVARIANT activator;
  PropVariantInit(&activator);
  activator.vt = VT_CLSID;
  // PropVariantClear releases this pointer with the COM task allocator, so the CLSID must be
  // allocated by it and not be the address of a constant.
  activator.puuid = static_cast<CLSID*>(CoTaskMemAlloc(sizeof(CLSID)));
  if (activator.puuid == nullptr) return fail("CoTaskMemAlloc", E_OUTOFMEMORY);
  *activator.puuid = shell::win32::kToastActivatorClsid;
  result = store->SetValue(kToastActivatorClsid, activator);
  PropVariantClear(&activator);
  if (FAILED(result))
    return fail("IPropertyStore::SetValue(AppUserModel.ToastActivatorCLSID)", result);
  // Commit has to precede Save, so that the file is written with both properties in it.
  if (FAILED(result = store->Commit())) return fail("IPropertyStore::Commit", result);

  auto file = query<IPersistFile>(link, IID_IPersistFile);
  if (!file) return fail("QueryInterface(IPersistFile)", E_NOINTERFACE);
  if (FAILED(result = file->Save(shortcut.link_path.c_str(), TRUE)))
    return fail("IPersistFile::Save", result);
  return {};
}

}  // namespace velmo::packaging
