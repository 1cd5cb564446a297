// A restore is all or nothing: whichever step fails, NAME is exactly as it was
// (absent, or its old bytes, permissions and time) and no new file is left behind; a
// piece is copied with exactly the bytes it had when it was checked. Runs on every
// platform, with the file layer's scripted faults.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "files/faults_scripted.h"
#include "files/files.h"
#include "files/paths.h"
#include "support/files.h"
#include "support/restore_run.h"

namespace {

namespace fs = std::filesystem;
namespace faults = platform::faults;
using faults::Step;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// Two pieces; the first spans several blocks of the program's own copy.
const std::string kOne(3 * (1 << 20) + 17, 'a');
const std::string kTwo = "two";

using testing_support::run_restore;

TEST(RestoreReplace, AFailureAtAnyStepLeavesNameAsItWas) {
  struct Fault {
    Step step;
    int call;
  };
  const struct {
    const char* name;
    std::vector<Fault> faults;
    Strings messages;  // @ stands for NAME, # for NAME.01
  } kCases[] = {
      {"the new file cannot be made", {{Step::kCreateTemporary, 1}}, {"outfile open error", "@01"}},
      // Without the system's copy the program's own takes over; then a read or a
      // write fails in the middle of the first piece.
      {"a read in mid-piece",
       {{Step::kSystemCopy, 1}, {Step::kRead, 2}},
       {"READ ERROR\n#\nFILE NOT RESTORED"}},
      {"a write in mid-piece",
       {{Step::kSystemCopy, 1}, {Step::kWrite, 2}},
       {"WRITE ERROR\n@\nFILE NOT RESTORED"}},
      {"flushing to the disk", {{Step::kSync, 1}}, {"WRITE ERROR\n@\nFILE NOT RESTORED"}},
      {"the rename over NAME", {{Step::kRename, 1}}, {"WRITE ERROR\n@\nFILE NOT RESTORED"}},
  };
  for (const auto& c : kCases) {
    for (bool name_exists : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (name_exists ? ", over an old NAME" : ", no NAME yet"));
      TempDir dir;
      const std::string base = dir / "photo.tif";
      write_file(base + ".01", kOne);
      write_file(base + ".02", kTwo);
      if (name_exists) {
        write_file(base, "old");
        fs::permissions(base, fs::perms::owner_read | fs::perms::owner_write);
      }
      const auto before = file_state(base);
      const Strings names_before = folder_names(dir.path());
      faults::reset();
      for (const Fault& f : c.faults) faults::fail(f.step, f.call);
      auto r = run_restore(base);
      faults::reset();
      Strings expected;
      for (const std::string& m : c.messages) {
        std::string text;
        for (char ch : m) text += ch == '@' ? base : ch == '#' ? base + ".01" : std::string(1, ch);
        expected.push_back(text);
      }
      EXPECT_EQ(r.result, 1);
      EXPECT_EQ(r.messages, expected);
      EXPECT_TRUE(file_state(base) == before) << "NAME was changed";
      EXPECT_EQ(folder_names(dir.path()), names_before) << "a new file was left behind";
    }
  }
}

TEST(RestoreReplace, TheSystemsCopyFailingIsNoFailure) {
  // The program's own copy takes over where the system's cannot go on.
  for (int call : {1, 2}) {
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base + ".01", kOne);
    write_file(base + ".02", kTwo);
    write_file(base, "old");
    faults::reset();
    faults::fail(Step::kSystemCopy, call);
    auto r = run_restore(base);
    faults::reset();
    EXPECT_EQ(r.result, 0) << call;
    EXPECT_TRUE(read_file(base) == kOne + kTwo) << call;
    EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02"}));
  }
}

// Changes a piece while the restore runs: just before the copy of the piece before it.
class ChangeDuringRestore : public restore::Progress {
 public:
  ChangeDuringRestore(std::string before, std::function<void()> change)
      : before_(std::move(before)), change_(std::move(change)) {}
  void begin(std::uint64_t total) override { total_ = total; }
  void piece(const std::string& name) override {
    if (name == before_) change_();
  }
  void copied(std::uint64_t done) override { most_ = std::max(most_, done); }

  std::uint64_t total_ = 0, most_ = 0;

 private:
  std::string before_;
  std::function<void()> change_;
};

TEST(RestoreReplace, EachPieceGivesExactlyTheBytesItHadWhenChecked) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "one");
  write_file(base + ".02", "two");
  write_file(base + ".03", "three");
  {  // one cut short: a read error naming it, and the old NAME stays
    ChangeDuringRestore cut(base + ".01", [&] { fs::resize_file(base + ".02", 1); });
    restore::Outcome o = restore::restore_set(base, cut);
    EXPECT_EQ(o.status, restore::Status::kReadError);
    EXPECT_EQ(o.file, base + ".02");
    EXPECT_EQ(read_file(base), "old");
  }
  write_file(base + ".02", "two");
  {  // one that grew: what was added is not copied, and the count never passes the total
    ChangeDuringRestore grow(base + ".01", [&] { write_file(base + ".02", "two and more"); });
    restore::Outcome o = restore::restore_set(base, grow);
    EXPECT_EQ(o.status, restore::Status::kRestored);
    EXPECT_EQ(o.bytes, 11u);
    EXPECT_EQ(read_file(base), "onetwothree");
    EXPECT_EQ(grow.total_, 11u);
    EXPECT_EQ(grow.most_, 11u);
  }
  write_file(base + ".02", "");
  {  // one empty when checked (a download still arriving): it adds nothing
    ChangeDuringRestore fill(base + ".01", [&] { write_file(base + ".02", "arrived late"); });
    restore::Outcome o = restore::restore_set(base, fill);
    EXPECT_EQ(o.status, restore::Status::kRestored);
    EXPECT_EQ(o.bytes, 8u);
    EXPECT_EQ(read_file(base), "onethree");
  }
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01", "data.02", "data.03"}));
}

TEST(RestoreReplace, APieceReopenedAtItsTurnMustStillBeTheFileChecked) {
  // Where the process may not hold every piece open, the rest are checked, then
  // opened at their turn: only the same file, of the same size, is copied.
  TempDir dir;
  const std::string piece = dir / "data.01";
  const struct {
    const char* name;
    std::function<void()> change;
    bool taken;
  } kCases[] = {
      {"unchanged", [] {}, true},
      {"grown", [&] { write_file(piece, "one more"); }, false},
      {"cut short", [&] { write_file(piece, "on"); }, false},
      {"another file of the same size in its place",
       [&] {
         write_file(dir / "other", "one");
         fs::rename(dir / "other", piece);
       },
       false},
      {"removed", [&] { fs::remove(piece); }, false},
  };
  for (const auto& c : kCases) {
    write_file(piece, "one");
    platform::OpenFile checked;
    ASSERT_EQ(platform::find_piece(piece, checked).found, platform::PieceOpen::kOpened);
    EXPECT_FALSE(checked.file.is_open());
    c.change();
    EXPECT_EQ(platform::reopen_piece(piece, checked).ok(), c.taken) << c.name;
    EXPECT_EQ(checked.file.is_open(), c.taken) << c.name;
  }
}

TEST(RestoreReplace, TheNewFileIsMadeInNamesOwnFolder) {
  // In code page 932 the second byte of a double-byte character may be 0x5C, the
  // Windows separator: the folder named "\x95\x5C" is one name, not "\x95" and a
  // separator.
  const struct {
    const char* path;
    bool windows;
    const char* folder;
  } kCases[] = {
      {"photo.tif", false, ""},
      {"/work/photo.tif", false, "/work/"},
      {"/\x95\x5C/x", false, "/\x95\x5C/"},
      {"a\\b", false, ""},
      {"photo.tif", true, ""},
      {"C:photo.tif", true, "C:"},
      {"D:\\work\\photo.tif", true, "D:\\work\\"},
      {"D:/work/photo.tif", true, "D:/work/"},
      {"D:\\\x95\x5C\\x", true, "D:\\\x95\x5C\\"},
      {"D:\\\x95\x5C", true, "D:\\"},
      {"\\\\server\\share\\x", true, "\\\\server\\share\\"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(platform::folder_of(c.path, c.windows), c.folder) << c.path << " " << c.windows;
}

}  // namespace

namespace {

// Asks to stop once the restore has come to its rename.
class StopAtTheRename : public restore::Progress {
 public:
  void begin(std::uint64_t) override {}
  void piece(const std::string&) override {}
  void copied(std::uint64_t) override {}
  bool stop_requested() override { return faults::calls(Step::kRename) > 0; }
};

TEST(RestoreReplace, AStopThatMakesTheRenameFailIsAStopNotAWriteError) {
  // Where the new file has a name, a stop's cleanup removes it before the rename: the
  // rename then fails, and NAME is as it was, as after any stop.
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new");
  faults::reset();
  faults::fail(Step::kRename);
  StopAtTheRename stop;
  const restore::Outcome o = restore::restore_set(base, stop);
  faults::reset();
  EXPECT_EQ(o.status, restore::Status::kStopped);
  EXPECT_EQ(o.file, base);
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
}

// Asks, once the new file is being flushed to the disk, whether to stop; counts the
// questions asked meanwhile.
class StopDuringTheFlush : public restore::Progress {
 public:
  explicit StopDuringTheFlush(bool stop) : stop_(stop) {}
  void begin(std::uint64_t) override {}
  void piece(const std::string&) override {}
  void copied(std::uint64_t) override {}
  bool stop_requested() override {
    if (faults::calls(Step::kSync) == 0 || faults::calls(Step::kRename) > 0) return false;
    ++asked_;
    return stop_;
  }
  int asked() const { return asked_; }

 private:
  bool stop_;
  int asked_ = 0;
};

// The flush of a large file is seconds of the disk's work: a stop asked during it is
// heard there, a part at a time (a window keeps answering between the parts), and NAME
// stays as it was.
TEST(RestoreReplace, AStopDuringTheFlushIsHeardAndLeavesNameAsItWas) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", std::string(std::size_t{100} << 20, 'n'));
  faults::reset();
  StopDuringTheFlush ask(false);
  EXPECT_EQ(restore::restore_set(base, ask).status, restore::Status::kRestored);
#ifdef _WIN32
  EXPECT_GE(ask.asked(), 1);  // while the flush runs on its thread, and once after
#else
  EXPECT_GE(ask.asked(), 4) << "asked once a part of 32 MiB, and once after";
#endif

  write_file(base, "old");
  faults::reset();
  StopDuringTheFlush stop(true);
  const restore::Outcome o = restore::restore_set(base, stop);
  faults::reset();
  EXPECT_EQ(o.status, restore::Status::kStopped);
#ifndef _WIN32
  EXPECT_EQ(stop.asked(), 1) << "heard at the first part";
#endif
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
}

}  // namespace
