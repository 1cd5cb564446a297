// The restore's files on Windows: CreateFileA with the ANSI names of a Japanese
// Windows, checked through the open handle; the new output made with CREATE_NEW beside
// the old one and moved over it with MoveFileExA.
//
// Windows keeps the ordinary copy. Its block cloning works only on ReFS or a Dev
// Drive, and only for cluster-aligned ranges, which pieces of any size are not.
#include <windows.h>

#include "files/faults.h"
#include "files/files.h"

namespace platform {
namespace {

// Others may go on reading, writing or deleting the file while it is open here, as
// they may with a file the C runtime opened.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handle_of(const File& f) { return reinterpret_cast<HANDLE>(f.native()); }

std::uint64_t join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The identity and size of an open handle; false for what is no file on a disk.
bool describe(HANDLE handle, FileIdentity& identity, std::uint64_t& size) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
    return false;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  identity = {true, info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow)};
  size = join(info.nFileSizeHigh, info.nFileSizeLow);
  return true;
}

bool not_found(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool File::close() {
  if (native_ == kNone) return true;
  HANDLE handle = reinterpret_cast<HANDLE>(native_);
  native_ = kNone;
  return CloseHandle(handle) != 0;
}

PieceOpen open_piece(const std::string& path, OpenFile& piece) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A name that is there but leads nowhere (a dangling link) is no missing piece.
    bool missing =
        not_found(GetLastError()) && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    return missing ? PieceOpen::kMissing : PieceOpen::kRefused;
  }
  File file(reinterpret_cast<File::Native>(handle));
  if (!describe(handle, piece.identity, piece.size)) return PieceOpen::kRefused;
  piece.file = std::move(file);
  return PieceOpen::kOpened;
}

OutputName inspect_output(const std::string& path) {
  OutputName name;
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    name.replaceable = GetLastError() == ERROR_FILE_NOT_FOUND;
    name.mode = FILE_ATTRIBUTE_NORMAL;
    return name;
  }
  // A link (a reparse point) is itself replaced; it is opened through only to refuse a
  // link to one of the pieces.
  bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return name;
  HANDLE handle = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    std::uint64_t size = 0;
    bool disk_file = describe(handle, name.identity, size);
    CloseHandle(handle);
    if (!disk_file && !link) return name;  // a device such as NUL or COM1
  } else if (!link) {
    return name;
  }
  name.replaceable = true;
  name.exists = !link;
  // The attributes that describe the file, not its state on the disk.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  name.mode = link ? FILE_ATTRIBUTE_NORMAL : attributes & kKept;
  if (name.mode == 0) name.mode = FILE_ATTRIBUTE_NORMAL;
  return name;
}

Replacement::~Replacement() {
  file_.close();
  if (!temporary_.empty() && !placed_) DeleteFileA(temporary_.c_str());
}

bool Replacement::create(const std::string& output_path) {
  if (faults::fail_now(faults::Step::kCreateTemporary)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = temporary_beside(output_path, true);
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file_ = File(reinterpret_cast<File::Native>(handle));
      output_ = output_path;
      temporary_ = path;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool Replacement::finish(const OutputName& old) {
  if (faults::fail_now(faults::Step::kSync) || !FlushFileBuffers(handle_of(file_))) return false;
  if (!file_.close()) return false;
  return SetFileAttributesA(temporary_.c_str(), old.mode) != 0;
}

bool Replacement::put_in_place() {
  if (faults::fail_now(faults::Step::kRename) ||
      !MoveFileExA(temporary_.c_str(), output_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return false;
  placed_ = true;
  return true;
}

std::int64_t read_some(File& from, char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kRead)) return -1;
  DWORD got = 0;
  DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(handle_of(from), buffer, want, &got, nullptr)) return -1;
  return got;
}

bool write_all(File& to, const char* buffer, std::size_t size) {
  if (faults::fail_now(faults::Step::kWrite)) return false;
  while (size > 0) {
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(handle_of(to), buffer, want, &put, nullptr) || put == 0) return false;
    buffer += put;
    size -= put;
  }
  return true;
}

std::uint64_t copy_in_system(File&, File&, std::uint64_t) { return 0; }

std::string working_folder() {
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return "";
  std::string folder(needed, '\0');
  const DWORD length = GetCurrentDirectoryA(needed, &folder[0]);
  if (length == 0 || length >= needed) return "";
  folder.resize(length);
  return folder;
}

std::string absolute_path(const std::string& path) {
  if (path.empty()) return path;
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

}  // namespace platform
