// Takes the name of the shell's instance mutex before the shell starts, as another user or a
// hostile program could: `instance_squatter <kind> <ready file> <done file>` makes the object,
// then the ready file, and holds the object until the done file exists.
//   event     an event of that name (another kind of object)
//   locked    a mutex nobody may open (an empty DACL)
//   foreign   a mutex owned by another SID (LocalSystem) that everyone may open
#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring user_sid_text() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  LPWSTR text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
  std::wstring copy = text ? text : L"";
  LocalFree(text);
  return copy;
}

HANDLE make(const std::wstring& kind, const std::wstring& name) {
  if (kind == L"event") return CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  // D:  an empty DACL; O:SY  owned by LocalSystem, D:(A;;GA;;;WD)  everyone may do anything.
  const wchar_t* descriptor = kind == L"locked" ? L"D:" : L"O:SYD:(A;;GA;;;WD)";
  PSECURITY_DESCRIPTOR security = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1, &security,
                                                            nullptr)) {
    return nullptr;
  }
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), security, FALSE};
  HANDLE mutex = CreateMutexW(&attributes, FALSE, name.c_str());
  LocalFree(security);
  return mutex;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::wstring name = L"Local\\com.dorvane.velmo.instance." + user_sid_text();
  HANDLE object = make(argv[1], name);
  if (object == nullptr) {
    std::fprintf(stderr, "instance_squatter: cannot make the object (error %lu)\n", GetLastError());
    return 1;
  }
  CloseHandle(CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES) Sleep(100);
  CloseHandle(object);
  return 0;
}
