// Small helpers the Windows rooms of the file layer share.
#pragma once

#include <windows.h>

#include <cstdint>

#include "files/files.h"

namespace platform::detail {

// Others may go on reading, writing or deleting the file while it is open here, as
// they may with a file the C runtime opened.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

inline HANDLE handle_of(const File& f) { return reinterpret_cast<HANDLE>(f.native()); }

inline std::uint64_t join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The call that just failed, as a result.
inline Result from_last_error() { return Result::system(static_cast<int>(GetLastError())); }
inline Result from_last_error(Reason reason) { return Result::failed(reason, static_cast<int>(GetLastError())); }

inline bool not_found(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace platform::detail
