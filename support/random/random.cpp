#include "support/random/random.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#endif

namespace velmo::support {

#ifdef _WIN32

std::expected<void, std::string> fill_random(std::span<std::uint8_t> out) {
  // ProcessPrng is exported by bcryptprimitives.dll without an import library; it never
  // fails once loaded.
  using ProcessPrngFn = BOOL(WINAPI*)(PBYTE, SIZE_T);
  static const ProcessPrngFn process_prng = [] {
    HMODULE module = LoadLibraryExW(L"bcryptprimitives.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module == nullptr
               ? ProcessPrngFn{nullptr}
               : reinterpret_cast<ProcessPrngFn>(GetProcAddress(module, "ProcessPrng"));
  }();
  if (process_prng == nullptr) {
    return std::unexpected(std::string("ProcessPrng is not available"));
  }
  if (!process_prng(reinterpret_cast<PBYTE>(out.data()), out.size())) {
    return std::unexpected(std::string("ProcessPrng failed"));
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
