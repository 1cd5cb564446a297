// The restore's files on Windows: CreateFileA with the ANSI names of a Japanese
// Windows, checked through the open handle. The new output is made with CREATE_NEW
// beside the old one, marked to be deleted when it is closed until it is finished (so
// that a killed process leaves nothing), and put over the old one with ReplaceFileA,
// which keeps the old file's security descriptor, attributes, creation time and
// streams; a NAME that was absent or a link is moved into place with MoveFileExA.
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

// Sets or clears the mark that deletes the file when its last handle is closed.
static bool mark_for_deletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &info, sizeof info) != 0;
}

struct Target::State {
  std::string path;  // as given
  bool replaceable = false;
  bool exists = false;  // a file (not a link) is there whose attributes to keep
  FileIdentity identity;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // to give the new file
  File file;
  std::string temporary;
  bool placed = false;

  ~State() {
    // Still marked, the file goes as it is closed; the delete covers a mark the system
    // did not take.
    file.close();
    if (!temporary.empty() && !placed) DeleteFileA(temporary.c_str());
  }
};

Target::Target(std::unique_ptr<State> state) : state_(std::move(state)) {}
Target::Target(Target&&) noexcept = default;
Target& Target::operator=(Target&&) noexcept = default;
Target::~Target() = default;
bool Target::replaceable() const { return state_->replaceable; }
const FileIdentity& Target::identity() const { return state_->identity; }
File& Target::file() { return state_->file; }

Target Target::inspect(const std::string& path) {
  auto state = std::make_unique<State>();
  State& s = *state;
  s.path = path;
  // No name at all, or a folder's (a path that ends in a separator).
  // Each refusal leaves the system's error for what was refused, as its own calls
  // would have it, so that the reason told is this one's and no older call's.
  if (path.substr(folder_of(path, true).size()).empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return Target(std::move(state));
  }
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    s.replaceable = GetLastError() == ERROR_FILE_NOT_FOUND;
    return Target(std::move(state));
  }
  // A link (a reparse point) is itself replaced; it is opened through only to refuse a
  // link to one of the pieces.
  bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    SetLastError(ERROR_ACCESS_DENIED);  // what writing to either says
    return Target(std::move(state));
  }
  HANDLE handle = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    std::uint64_t size = 0;
    bool disk_file = describe(handle, s.identity, size);
    CloseHandle(handle);
    if (!disk_file && !link) {  // a device such as NUL or COM1
      SetLastError(ERROR_NOT_SUPPORTED);
      return Target(std::move(state));
    }
  } else if (!link) {
    return Target(std::move(state));
  }
  if (!link) {
    // A file another program holds open cannot be replaced, even where it shares
    // deletion: its name stays until that program closes it. Asking for deletion
    // while sharing nothing fails whenever anyone else has it open.
    HANDLE probe = CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return Target(std::move(state));
    CloseHandle(probe);
  }
  s.replaceable = true;
  s.exists = !link;
  // The attributes that describe the file, not its state on the disk.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (!link && (attributes & kKept) != 0) s.attributes = attributes & kKept;
  return Target(std::move(state));
}

bool Target::create() {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kCreateTemporary)) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = temporary_beside(s.path, true);
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      s.file = File(reinterpret_cast<File::Native>(handle));
      s.temporary = path;
      // Where the system does not take the mark, the file is still removed on every
      // way out but a kill.
      (void)mark_for_deletion(handle, true);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

namespace {

// A flush on a thread of its own, with its own handle to the file, so that the window
// keeps answering while it runs. The system cannot cut a flush short: after a stop it
// is waited for still (the window answering meanwhile), so that the new file is gone
// when the stop is reported.
struct Flush {
  HANDLE file;
  BOOL done;
  DWORD error;
};

DWORD WINAPI flush_file(void* job) {
  auto* flush = static_cast<Flush*>(job);
  flush->done = FlushFileBuffers(flush->file);
  flush->error = GetLastError();
  CloseHandle(flush->file);
  return 0;
}

}  // namespace

Target::Finish Target::finish(const std::function<bool()>& stop_requested) {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kSync)) return Finish::kFailed;
  auto* flush = new Flush{nullptr, FALSE, 0};
  HANDLE thread = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), handle_of(s.file), GetCurrentProcess(), &flush->file, 0, FALSE,
                      DUPLICATE_SAME_ACCESS))
    thread = CreateThread(nullptr, 0, flush_file, flush, 0, nullptr);
  if (!thread) {
    if (flush->file) CloseHandle(flush->file);
    delete flush;
    if (!FlushFileBuffers(handle_of(s.file))) return Finish::kFailed;
  } else {
    bool stopped = false;
    while (WaitForSingleObject(thread, 30) == WAIT_TIMEOUT) stopped = stop_requested() || stopped;
    CloseHandle(thread);
    const bool flushed = flush->done != FALSE;
    const DWORD error = flush->error;
    delete flush;
    if (stopped) return Finish::kStopped;
    if (!flushed) {
      SetLastError(error);
      return Finish::kFailed;
    }
  }
  // From here on the file is to stay: the mark goes just before the file is closed.
  // (Were it to stay, the file would be gone, and its attributes could not be set.)
  (void)mark_for_deletion(handle_of(s.file), false);
  if (!s.file.close()) return Finish::kFailed;
  return SetFileAttributesA(s.temporary.c_str(), s.attributes) != 0 ? Finish::kDone : Finish::kFailed;
}

bool Target::put_in_place() {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kRename)) return false;
  const char* output = s.path.c_str();
  // ReplaceFileA keeps what made the old file the user's; where it cannot apply (no old
  // file, a link, a file system that does not support it), the file is moved.
  bool placed = s.exists &&
                ReplaceFileA(output, s.temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                             nullptr, nullptr) != 0;
  if (!placed &&
      !MoveFileExA(s.temporary.c_str(), output, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return false;
  s.placed = true;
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

std::string last_error_text() {
  const DWORD error = GetLastError();
  if (error == 0) return {};
  char* words = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<char*>(&words), 0, nullptr);
  std::string text = n > 0 && words ? std::string(words, n) : std::string();
  if (words) LocalFree(words);
  // The system ends its words with a full stop and a line end; ours end at the words.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                           text.back() == '.'))
    text.pop_back();
  return text;
}

void clear_last_error() { SetLastError(0); }

std::string file_name_of(const std::string& path) {
  return path.substr(folder_of(path, true).size());
}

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
