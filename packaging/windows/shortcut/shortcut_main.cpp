// velmo-shortcut <link.lnk> <target.exe> <app id> <description>
// Run by the installer: writes the Start-menu shortcut with its System.AppUserModel.ID, which
// the installer's own shortcut command cannot set. Exit status 0 when the file is written,
// 2 for wrong arguments, 1 when a shell call failed (the call and its HRESULT on stderr).
#include <windows.h>
// windows.h first: objbase.h needs its types.
#include <objbase.h>

#include <cstdio>

#include "packaging/windows/shortcut/app_shortcut.h"

namespace {

// COM for the lifetime of main, released on every way out.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fputs("usage: velmo-shortcut <link.lnk> <target.exe> <app id> <description>\n", stderr);
    return 2;
  }
  ComApartment apartment;
  if (FAILED(apartment.result())) {
    std::fprintf(stderr, "velmo-shortcut: CoInitializeEx failed: 0x%08lx\n",
                 static_cast<unsigned long>(apartment.result()));
    return 1;
  }
  const auto written = velmo::packaging::write_app_shortcut({argv[1], argv[2], argv[3], argv[4]});
  if (!written) {
    std::fprintf(stderr, "velmo-shortcut: %s failed: 0x%08lx\n", written.error().step,
                 static_cast<unsigned long>(written.error().result));
    return 1;
  }
  return 0;
}
