// The pieces and the copy on Windows: CreateFileA with the ANSI names of a Japanese
// Windows, checked through the open handle. Windows keeps the program's own copy: its
// block cloning works only on ReFS or a Dev Drive, and only for cluster-aligned ranges,
// which pieces of any size are not.
#include <windows.h>

#include "files/faults.h"
#include "files/files.h"
#include "files/win32/system.h"

namespace platform {

using detail::from_last_error;
using detail::handle_of;

Result File::close() {
  if (native_ == kNone) return Result::done();
  HANDLE handle = reinterpret_cast<HANDLE>(native_);
  native_ = kNone;
  return CloseHandle(handle) ? Result::done() : from_last_error();
}

namespace {

// The identity and size of an open handle; false for what is no file on a disk.
bool describe(HANDLE handle, FileIdentity& identity, std::uint64_t& size) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) return false;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  identity = {true, info.dwVolumeSerialNumber, detail::join(info.nFileIndexHigh, info.nFileIndexLow)};
  size = detail::join(info.nFileSizeHigh, info.nFileSizeLow);
  return true;
}

}  // namespace

PieceLook open_piece(const std::string& path, OpenFile& piece) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, detail::kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_TOO_MANY_OPEN_FILES)
      return {PieceOpen::kTooMany, Result::failed(Reason::kTooManyOpen, static_cast<int>(error))};
    // A name that is there but leads nowhere (a dangling link) is no missing piece.
    if (detail::not_found(error) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
      return {PieceOpen::kMissing, Result::system(static_cast<int>(error))};
    return {PieceOpen::kRefused, Result::system(static_cast<int>(error))};
  }
  File file(reinterpret_cast<File::Native>(handle));
  if (!describe(handle, piece.identity, piece.size)) {
    // A folder, or a device such as NUL or COM1.
    const bool folder = GetFileType(handle) == FILE_TYPE_DISK;
    return {PieceOpen::kRefused, folder ? Result::system(ERROR_ACCESS_DENIED) : Result::failed(Reason::kDevice)};
  }
  piece.file = std::move(file);
  return {PieceOpen::kOpened, {}};
}

Transfer read_some(File& from, char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kRead)) return {0, Result::system(ERROR_READ_FAULT)};
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(handle_of(from), buffer, want, &got, nullptr)) return {0, from_last_error()};
  return {got, {}};
}

Result write_all(File& to, const char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kWrite)) return Result::system(ERROR_WRITE_FAULT);
  while (size > 0) {
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(handle_of(to), buffer, want, &put, nullptr)) return from_last_error();
    if (put == 0) return Result::system(ERROR_WRITE_FAULT);
    buffer += put;
    size -= put;
  }
  return Result::done();
}

std::uint64_t copy_in_system(File&, File&, std::uint64_t) { return 0; }

std::string system_words(int system_error, bool in_user_language) {
  char* words = nullptr;
  // Language 0: the user's own language, as the system orders its choices; or
  // English, where the system has it.
  const auto ask = [&](DWORD language) {
    return FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                          nullptr, static_cast<DWORD>(system_error), language, reinterpret_cast<char*>(&words), 0,
                          nullptr);
  };
  DWORD n = in_user_language ? 0 : ask(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (n == 0) n = ask(0);
  std::string text = n > 0 && words ? std::string(words, n) : std::string();
  if (words) LocalFree(words);
  // The system ends its words with a full stop and a line end; ours end at the words.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(system_error);
  return text;
}

// Not listed here: FindFirstFile matches a pattern against short (8.3) names too, so
// its answer is no list of the long names that start so; each name is looked at.
std::optional<std::vector<std::string>> names_starting(const std::string&, const std::string&) {
  return std::nullopt;
}

}  // namespace platform
