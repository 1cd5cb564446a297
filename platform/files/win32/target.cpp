// NAME on Windows, from its inspection to the rename over it. The new file is made with
// CREATE_NEW beside NAME and marked to be deleted when it is closed until it is
// finished, so that a killed process leaves nothing. An existing NAME is replaced with
// ReplaceFileA, which gives the new file NAME's security descriptor, attributes,
// creation time and streams; the old file is kept under a second new name until the new
// one is seen to have all of it, and put back otherwise. A NAME that was absent, or is
// a link, is moved into place with MoveFileExA (over the link only). Before either, the
// name must still lead to the very file inspected.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "files/faults.h"
#include "files/files.h"
#include "files/paths.h"
#include "files/win32/system.h"

namespace platform {

using detail::from_last_error;
using detail::handle_of;

namespace {

// The attributes that describe the file, not its state on the disk: given to the new
// file, and with its compression and encryption, which ReplaceFile carries, compared.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kComparedAttributes =
    kKeptAttributes | FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED;

// Sets or clears the mark that deletes the file when its last handle is closed.
bool mark_for_deletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &info, sizeof info) != 0;
}

// What a name leads to, the name itself where it is a link: its identity, and for a
// file its last write and size, which another program's writing would change.
struct Seen {
  bool there = false;
  FileIdentity identity;
  FILETIME written{};
  std::uint64_t size = 0;
};

Result look_at(const std::string& path, bool follow_link, Seen& seen) {
  seen = Seen{};
  const DWORD how = FILE_FLAG_BACKUP_SEMANTICS | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = CreateFileA(path.c_str(), 0, detail::kShareAll, nullptr, OPEN_EXISTING, how, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return detail::not_found(error) ? Result::done() : Result::system(static_cast<int>(error));
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool described = GetFileInformationByHandle(handle, &info) != 0;
  const DWORD type = GetFileType(handle);
  const DWORD error = GetLastError();
  CloseHandle(handle);
  if (type != FILE_TYPE_DISK) return Result::failed(Reason::kDevice);
  if (!described) return Result::system(static_cast<int>(error));
  seen.there = true;
  seen.identity = {true, info.dwVolumeSerialNumber, detail::join(info.nFileIndexHigh, info.nFileIndexLow)};
  seen.written = info.ftLastWriteTime;
  seen.size = detail::join(info.nFileSizeHigh, info.nFileSizeLow);
  return Result::done();
}

// A file's access list, as text that compares whole. (Its owner is whoever made it:
// ReplaceFile keeps the list, not the owner.)
Result security_of(const std::string& path, std::string& text) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
  const DWORD error = GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, what, nullptr, nullptr, nullptr,
                                            nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return Result::failed(Reason::kUnreadable, static_cast<int>(error));
  char* words = nullptr;
  const bool said = ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, what,
                                                                         &words, nullptr) != 0;
  const DWORD said_error = GetLastError();
  LocalFree(descriptor);
  if (!said) return Result::failed(Reason::kUnreadable, static_cast<int>(said_error));
  text = words;
  LocalFree(words);
  return Result::done();
}

// A file's named streams, by name and size; none known where the system cannot list
// them (it then keeps none either).
std::vector<std::pair<std::wstring, std::int64_t>> streams_of(const std::string& path) {
  std::vector<std::pair<std::wstring, std::int64_t>> streams;
  const int count = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (count <= 0) return streams;
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], count);
  WIN32_FIND_STREAM_DATA stream;
  HANDLE find = FindFirstStreamW(wide.c_str(), FindStreamInfoStandard, &stream, 0);
  if (find == INVALID_HANDLE_VALUE) return streams;
  do {
    streams.emplace_back(stream.cStreamName, stream.StreamSize.QuadPart);
  } while (FindNextStreamW(find, &stream));
  FindClose(find);
  return streams;
}

// Whether the new NAME has what the old file, now at old_path, had.
Result all_kept(const std::string& new_path, const std::string& old_path) {
  const DWORD now = GetFileAttributesA(new_path.c_str());
  const DWORD before = GetFileAttributesA(old_path.c_str());
  if (now == INVALID_FILE_ATTRIBUTES || before == INVALID_FILE_ATTRIBUTES)
    return from_last_error(Reason::kSecurityNotKept);
  if ((now & kComparedAttributes) != (before & kComparedAttributes)) return Result::failed(Reason::kSecurityNotKept);
  std::string new_security, old_security;
  if (const Result r = security_of(new_path, new_security); !r.ok()) return r;
  if (const Result r = security_of(old_path, old_security); !r.ok()) return r;
  if (new_security != old_security) return Result::failed(Reason::kSecurityNotKept);
  if (streams_of(new_path) != streams_of(old_path)) return Result::failed(Reason::kSecurityNotKept);
  return Result::done();
}

}  // namespace

struct Target::State {
  std::string path;  // as given
  Result refusal = Result::failed(Reason::kNotAFileName);
  bool exists = false;         // a file (not a link) is there whose attributes to keep
  FileIdentity identity;       // of the file the name leads to, if any
  Seen inspected;              // what the name itself was
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;  // to give the new file
  File file;
  std::string temporary;
  bool placed = false;

  Result look(const std::string& given);
  Result name_unchanged() const;
  Result replace();

  ~State() {
    // Still marked, the file goes as it is closed; the delete covers a mark the system
    // did not take.
    (void)file.close();
    if (!temporary.empty() && !placed) DeleteFileA(temporary.c_str());
  }
};

Result Target::State::look(const std::string& given) {
  path = given;
  // No name at all, or a folder's (a path that ends in a separator).
  if (path.substr(folder_of(path, true).size()).empty()) return Result::failed(Reason::kNotAFileName);
  const DWORD found = GetFileAttributesA(path.c_str());
  if (found == INVALID_FILE_ATTRIBUTES)
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Result::done() : from_last_error();
  // A link (a reparse point) is itself replaced; it is opened through only to refuse a
  // link to one of the pieces.
  const bool link = (found & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!link && (found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    return Result::system(ERROR_ACCESS_DENIED);  // what writing to either says
  if (const Result r = look_at(path, false, inspected); !r.ok()) return r;
  Seen target;
  if (const Result r = look_at(path, true, target); !r.ok() && !link) return r;
  identity = target.identity;
  if (link) return Result::done();
  // A file another program holds open cannot be replaced, even where it shares
  // deletion: its name stays until that program closes it. Asking for deletion
  // while sharing nothing fails whenever anyone else has it open.
  HANDLE probe = CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return from_last_error(Reason::kHeldOpen);
  CloseHandle(probe);
  // What ReplaceFile carries must be readable, or it could not be kept.
  std::string security;
  if (const Result r = security_of(path, security); !r.ok()) return r;
  exists = true;
  attributes = found & kKeptAttributes ? found & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
  return Result::done();
}

// Whether the name still leads to what it led to when it was inspected, and that file
// was not written meanwhile: another program's file, or its change, is not replaced.
Result Target::State::name_unchanged() const {
  Seen now;
  if (const Result r = look_at(path, false, now); !r.ok()) return r;
  if (!now.there) return inspected.there ? Result::failed(Reason::kGoneMeanwhile) : Result::done();
  if (!same_file(now.identity, inspected.identity)) return Result::failed(Reason::kReplacedMeanwhile);
  if (exists && (CompareFileTime(&now.written, &inspected.written) != 0 || now.size != inspected.size))
    return Result::failed(Reason::kChangedMeanwhile);
  return Result::done();
}

// ReplaceFile over the old NAME, which stays under a name of its own until the new
// file is seen to have all it had; then it goes. Any failure puts it back.
Result Target::State::replace() {
  const std::string old_kept = temporary_beside(path, true);
  Result why;
  if (faults::fail_now(faults::Step::kRename)) {
    why = Result::system(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
  } else if (!ReplaceFileA(path.c_str(), temporary.c_str(), old_kept.c_str(), 0, nullptr, nullptr)) {
    why = from_last_error();
  }
  if (!why.ok()) {
    // Where the new file could not take NAME's place, the old one may already be under
    // the second name: back it goes. Never moved over NAME instead: what ReplaceFile
    // keeps would be lost in silence.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        GetFileAttributesA(old_kept.c_str()) != INVALID_FILE_ATTRIBUTES)
      MoveFileExA(old_kept.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH);
    return why;
  }
  if (const Result kept = all_kept(path, old_kept); !kept.ok()) {
    // The new file lacks what the old one had: the old one takes its name back.
    if (!MoveFileExA(old_kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return from_last_error();
    return kept;
  }
  DeleteFileA(old_kept.c_str());
  return Result::done();
}

Target::Target(std::unique_ptr<State> state) : state_(std::move(state)) {}
Target::Target(Target&&) noexcept = default;
Target& Target::operator=(Target&&) noexcept = default;
Target::~Target() = default;
const Result& Target::refusal() const { return state_->refusal; }
const FileIdentity& Target::identity() const { return state_->identity; }
File& Target::file() { return state_->file; }

Target Target::inspect(const std::string& path) {
  auto state = std::make_unique<State>();
  state->refusal = state->look(path);
  return Target(std::move(state));
}

Result Target::create() {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kCreateTemporary)) return Result::system(ERROR_ACCESS_DENIED);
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
      return Result::done();
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return from_last_error();
  }
  return from_last_error();
}

namespace {

// A flush on a thread of its own, with its own handle to the file, so that a stop is
// heard while it runs. The system cannot cut a flush short: after a stop it is waited
// for still, so that the new file is gone when the stop is reported.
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

Result Target::finish(const std::function<bool()>& stop_requested) {
  State& s = *state_;
  if (faults::fail_now(faults::Step::kSync)) return Result::system(ERROR_WRITE_FAULT);
  auto* flush = new Flush{nullptr, FALSE, 0};
  HANDLE thread = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), handle_of(s.file), GetCurrentProcess(), &flush->file, 0, FALSE,
                      DUPLICATE_SAME_ACCESS))
    thread = CreateThread(nullptr, 0, flush_file, flush, 0, nullptr);
  if (!thread) {
    if (flush->file) CloseHandle(flush->file);
    delete flush;
    if (!FlushFileBuffers(handle_of(s.file))) return from_last_error();
  } else {
    bool stopped = false;
    while (WaitForSingleObject(thread, 30) == WAIT_TIMEOUT) stopped = stop_requested() || stopped;
    CloseHandle(thread);
    const bool flushed = flush->done != FALSE;
    const DWORD error = flush->error;
    delete flush;
    if (stopped) return Result::failed(Reason::kStopped);
    if (!flushed) return Result::system(static_cast<int>(error));
  }
  // From here on the file is to stay: the mark goes just before the file is closed.
  // (Were it to stay, the file would be gone, and its attributes could not be set.)
  (void)mark_for_deletion(handle_of(s.file), false);
  if (const Result r = s.file.close(); !r.ok()) return r;
  return SetFileAttributesA(s.temporary.c_str(), s.attributes) ? Result::done() : from_last_error();
}

Result Target::put_in_place(const std::function<bool()>& stop_requested) {
  State& s = *state_;
  if (stop_requested()) return Result::failed(Reason::kStopped);
  if (const Result r = s.name_unchanged(); !r.ok()) return r;
  if (s.exists) {
    if (const Result r = s.replace(); !r.ok()) return r;
  } else {
    // Over a link, or where there was nothing: then the move itself refuses to replace a
    // file another program put there meanwhile.
    const DWORD how = MOVEFILE_WRITE_THROUGH | (s.inspected.there ? MOVEFILE_REPLACE_EXISTING : 0);
    if (faults::fail_now(faults::Step::kRename)) return Result::system(ERROR_WRITE_FAULT);
    if (!MoveFileExA(s.temporary.c_str(), s.path.c_str(), how)) {
      const DWORD error = GetLastError();
      return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
                 ? Result::failed(Reason::kReplacedMeanwhile, static_cast<int>(error))
                 : Result::system(static_cast<int>(error));
    }
  }
  s.placed = true;
  return Result::done();
}

}  // namespace platform
