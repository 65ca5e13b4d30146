#include "support/random/random.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>
#else
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#endif

namespace velmo::support {

#ifdef _WIN32

std::expected<void, std::string> fill_random(std::span<std::uint8_t> out) {
  // ProcessPrng is exported by bcryptprimitives.dll without an import library, so it is looked
  // up at run time; it never fails once found. Wine has no such DLL: there the system's
  // BCryptGenRandom serves instead.
  using ProcessPrngFn = BOOL(WINAPI*)(PBYTE, SIZE_T);
  static const ProcessPrngFn process_prng = [] {
    HMODULE module = LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module == nullptr ? ProcessPrngFn{nullptr}
                             : reinterpret_cast<ProcessPrngFn>(
                                   reinterpret_cast<void*>(GetProcAddress(module, "ProcessPrng")));
  }();
  if (process_prng != nullptr) {
    if (!process_prng(reinterpret_cast<PBYTE>(out.data()), out.size())) {
      return std::unexpected(std::string("ProcessPrng failed"));
    }
    return {};
  }
  std::size_t filled = 0;
  while (filled < out.size()) {
    const auto chunk = static_cast<ULONG>(std::min<std::size_t>(out.size() - filled, 1u << 20));
    const NTSTATUS status =
        BCryptGenRandom(nullptr, out.data() + filled, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) return std::unexpected(std::string("BCryptGenRandom failed"));
    filled += chunk;
  }
  return {};
}

#else

std::expected<void, std::string> fill_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // Reads above 256 bytes may come back short or be interrupted by a signal; go on.
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("getrandom failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

#endif

}  // namespace velmo::support
