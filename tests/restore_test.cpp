// The restore engine on real files in temporary folders, with the scripted window
// backend recording its message boxes; and the headless driver against the Unix
// divider as a real peer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editz.h"
#include "files/faults_scripted.h"
#include "support/subprocess.h"
#include "support/restore_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

using Restore = testing_support::RestoreRun;
using testing_support::run_restore;
Restore restore(const std::string& base) { return run_restore(base); }

std::string piece(int n) { return (n < 10 ? ".0" : ".") + std::to_string(n); }

// The text with each B replaced by the base name.
std::string with_base(const std::string& text, const std::string& base) {
  std::string out;
  for (char ch : text) out += ch == 'B' ? base : std::string(1, ch);
  return out;
}

TEST(Restore, JoinsPiecesInNumberOrder) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // suffix, content
    std::string restored;
    std::string progress;  // with B for the base name
  } kCases[] = {
      {"full set",
       {{".01", "one"}, {".02", "two"}, {".03", "three"}},
       "onetwothree",
       "B.01 B.02 B.03 "},
      {"the set simply ends", {{".01", "a"}, {".02", "b"}, {".003", "c"}, {".4", "d"}}, "ab", "B.01 B.02 "},
      {"GNU split -d numbers from 00", {{".00", "a"}, {".01", "b"}, {".02", "c"}}, "abc",
       "B.00 B.01 B.02 "},
      {"empty piece in the middle",
       {{".01", "a"}, {".02", ""}, {".03", "c"}},
       "ac",
       "B.01 B.02 B.03 "},
      {"every byte unchanged",
       {{".01", std::string("\x00\x0d\x0a", 3)}, {".02", "\x1a\xff\r\n"}},
       std::string("\x00\x0d\x0a\x1a\xff\r\n", 7),
       "B.01 B.02 "},
      {"existing output overwritten",
       {{"", "old contents, longer"}, {".01", "new"}},
       "new",
       "B.01 "},
      {"three-digit and other names ignored",
       {{".01", "a"}, {".001", "x"}, {".1", "y"}, {".02", "b"}},
       "ab",
       "B.01 B.02 "},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    std::string base = dir / "photo.tif";
    for (const auto& [suffix, content] : c.files) write_file(base + suffix, content);
    Restore r = restore(base);
    EXPECT_EQ(r.result, 0) << c.name;
    EXPECT_EQ(read_file(base), c.restored) << c.name;
    EXPECT_EQ(r.messages,
              Strings{"FILE RESTORED\nSIZE =" + std::to_string(c.restored.size()) + " BYTES"})
        << c.name;
    EXPECT_EQ(r.progress, with_base(c.progress, base)) << c.name;
  }
}

TEST(Restore, ASetWithAGapIsRefusedBeforeNameIsTouched) {
  // Joined up to the gap, NAME would be a short file reported as restored.
  const struct {
    const char* name;
    std::vector<std::string> suffixes;  // each piece holds its suffix
    std::string missing;                // the piece the refusal names
  } kCases[] = {
      {"one piece missing", {".01", ".02", ".04"}, ".03"},
      {"the last number beyond the gap", {".01", ".99"}, ".02"},
      {"a split -d set without its 01", {".00", ".02"}, ".01"},
      {"a later piece that cannot be read is there all the same", {".01", ".03/"}, ".02"},
  };
  // The later pieces are found in the folder's list, or, where the folder cannot be
  // read but only searched, by looking at each name.
  for (const bool listed : {true, false}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(listed ? "the folder listed" : "the folder searched only");
      TempDir dir;
      const std::string base = dir / "photo.tif";
      write_file(base, "old NAME");
      for (const std::string& suffix : c.suffixes) {
        if (suffix.back() == '/')
          fs::create_directory(base + suffix.substr(0, suffix.size() - 1));
        else
          write_file(base + suffix, suffix);
      }
      const Strings before = testing_support::folder_names(dir.path());
      platform::faults::reset();
      if (!listed) platform::faults::fail_always(platform::faults::Step::kListFolder);
      Restore r = restore(base);
      const bool looked_up = platform::faults::calls(platform::faults::Step::kListFolder) > 0;
      platform::faults::reset();
      EXPECT_TRUE(looked_up) << c.name;
      EXPECT_EQ(r.messages_and_result(),
                (Strings{"READ ERROR\n" + base + c.missing + "\nFILE NOT RESTORED", "result 1"}))
          << c.name;
      EXPECT_EQ(r.progress, "") << c.name << ": no piece is read";
      EXPECT_EQ(read_file(base), "old NAME") << c.name;
      EXPECT_EQ(testing_support::folder_names(dir.path()), before) << c.name;
    }
  }
}

TEST(Restore, WithoutPieceOneNothingIsCreatedOrTouched) {
  // The chosen file is no piece of a set (a dot as its third byte from the end), and no
  // numbered piece is there at all: nothing to do.
  TempDir dir;
  std::string base = dir / "report";
  write_file(base + ".db", "a database");
  Restore r = restore(base);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.messages, Strings{"FILE RESTORED\nSIZE =0 BYTES"});
  EXPECT_FALSE(fs::exists(base));
  EXPECT_EQ(r.progress, "");

  write_file(base, "keep me");
  struct stat before, after;
  ASSERT_EQ(stat(base.c_str(), &before), 0);
  r = restore(base);
  ASSERT_EQ(stat(base.c_str(), &after), 0);
  EXPECT_EQ(read_file(base), "keep me");
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
}

TEST(Restore, AFirstPieceMissingBeforeLaterOnesIsAReadError) {
  // 02 and 03 without 01 are no set without pieces but one that lacks its first.
  TempDir dir;
  std::string base = dir / "report.doc";
  write_file(base + ".02", "two");
  write_file(base + ".03", "three");
  write_file(base, "keep me");
  const auto before = testing_support::file_state(base);
  Restore r = restore(base);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.messages, Strings{"READ ERROR\n" + base + ".01\nFILE NOT RESTORED"});
  EXPECT_TRUE(testing_support::file_state(base) == before);
  EXPECT_EQ(r.progress, "");
}

TEST(Restore, NinetyNinePiecesAndNothingBeyond) {
  // 01 to 99 as a divider numbers them, 00 to 99 as GNU split -d does; piece 100
  // would be numbered 00 again, and a three-digit name is no piece.
  for (int first : {1, 0}) {
    TempDir dir;
    std::string base = dir / "big";
    std::string expected;
    for (int n = first; n <= 99; ++n) {
      std::string content = "<" + std::to_string(n) + ">";
      write_file(base + (n == 0 ? ".00" : piece(n)), content);
      expected += content;
    }
    write_file(base + ".100", "not a piece");
    Restore r = restore(base);
    EXPECT_EQ(r.result, 0) << first;
    EXPECT_EQ(read_file(base), expected) << first;
    EXPECT_EQ(r.messages,
              Strings{"FILE RESTORED\nSIZE =" + std::to_string(expected.size()) + " BYTES"})
        << first;
    EXPECT_EQ(r.progress.rfind(base + ".", 0), 0u) << first;
    EXPECT_EQ(r.progress.find(base + ".100 "), std::string::npos) << first;
    EXPECT_EQ(r.progress.find(base + ".00 ") != std::string::npos, first == 0) << first;
    EXPECT_NE(r.progress.find(base + ".99 "), std::string::npos) << first;
  }
}

TEST(Restore, TwiceGivesTheSameFile) {
  TempDir dir;
  std::string base = dir / "x";
  write_file(base + ".01", "abc");
  write_file(base + ".02", "def");
  restore(base);
  std::string first = read_file(base);
  Restore again = restore(base);
  EXPECT_EQ(again.result, 0);
  EXPECT_EQ(read_file(base), first);
  EXPECT_EQ(first, "abcdef");
}

TEST(Restore, OutputThatCannotBeOpenedChangesNothing) {
  TempDir dir;
  std::string base = dir / "report.doc";
  fs::create_directory(base);
  write_file(base + "/inside", "kept");
  write_file(base + ".01", "one");
  Restore r = restore(base);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.messages, (Strings{"outfile open error", base + "01"}));
  EXPECT_EQ(r.progress, "");
  EXPECT_EQ(read_file(base + "/inside"), "kept");
  EXPECT_EQ(read_file(base + ".01"), "one");
}

// What only Unix can set up: symbolic links, devices, named pipes, and names longer
// than the system takes. Each stops the restore before the output is touched.
TEST(Restore, PiecesThatAreNoPiecesLeaveEveryFileAlone) {
  const struct {
    const char* name;
    std::function<void(const std::string& base)> make;  // NAME holds "old" already
    std::string message;                                // with B for the base name
  } kCases[] = {
      {"piece 01 a symbolic link to the output",
       [](const std::string& b) { fs::create_symlink(b, b + ".01"); },
       "SAME FILE\nB.01\nFILE NOT RESTORED"},
      {"a later piece a symbolic link to the output",
       [](const std::string& b) {
         write_file(b + ".01", "one");
         fs::create_symlink(b, b + ".02");
       },
       "SAME FILE\nB.02\nFILE NOT RESTORED"},
      {"the output a symbolic link to a piece",
       [](const std::string& b) {
         fs::remove(b);
         write_file(b + ".01", "one");
         write_file(b + ".02", "two");
         fs::create_symlink(b + ".02", b);
       },
       "SAME FILE\nB.02\nFILE NOT RESTORED"},
      {"a device as a piece",
       [](const std::string& b) {
         write_file(b + ".01", "one");
         fs::create_symlink("/dev/zero", b + ".02");
       },
       "READ ERROR\nB.02\nFILE NOT RESTORED"},
      {"a named pipe with no writer as a piece",  // must not wait for one
       [](const std::string& b) {
         write_file(b + ".01", "one");
         ASSERT_EQ(mkfifo((b + ".02").c_str(), 0600), 0);
       },
       "READ ERROR\nB.02\nFILE NOT RESTORED"},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    std::string base = dir / "photo.tif";
    write_file(base, "old");
    c.make(base);
    std::vector<testing_support::FileState> before;
    for (const char* suffix : {"", ".01", ".02"}) before.push_back(file_state(base + suffix));
    Restore r = restore(base);
    EXPECT_EQ(r.result, 1) << c.name;
    EXPECT_EQ(r.messages, Strings{with_base(c.message, base)}) << c.name;
    EXPECT_EQ(r.progress, "") << c.name;
    std::vector<testing_support::FileState> after;
    for (const char* suffix : {"", ".01", ".02"}) after.push_back(file_state(base + suffix));
    EXPECT_TRUE(after == before) << c.name << ": a file was changed";
  }
}

TEST(Restore, NameTooLongForTheSystemIsAReadError) {
  TempDir dir;
  std::string base = dir / std::string(4100, 'n');
  Restore r = restore(base);
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(r.messages, Strings{"READ ERROR\n" + base + ".01\nFILE NOT RESTORED"});
}

TEST(Restore, APieceNameThatLeadsNowhereIsAReadError) {
  // A dangling link (here to NAME, still missing) or a loop of links exists as a name:
  // the user sees the piece, so it must not end the set quietly.
  for (bool loop : {false, true}) {
    TempDir dir;
    std::string base = dir / "data";
    write_file(base + ".01", std::string(5000, 'a'));
    if (loop) {
      fs::create_symlink(base + ".03", base + ".02");
      fs::create_symlink(base + ".02", base + ".03");
    } else {
      fs::create_symlink(base, base + ".02");
    }
    Restore r = restore(base);
    EXPECT_EQ(r.result, 1) << loop;
    EXPECT_EQ(r.messages, Strings{"READ ERROR\n" + base + ".02\nFILE NOT RESTORED"}) << loop;
    EXPECT_FALSE(fs::exists(fs::symlink_status(base))) << loop;
  }
}

TEST(Restore, NameThatIsALinkIsReplacedNeverWrittenThrough) {
  TempDir dir;
  std::string target = dir / "bashrc";
  write_file(target, "the user's settings");
  auto before = file_state(target);
  std::string base = dir / "data";
  write_file(base + ".01", "restored");
  fs::create_symlink(target, base);
  Restore r = restore(base);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(base)));
  EXPECT_EQ(read_file(base), "restored");
  EXPECT_TRUE(file_state(target) == before);
}

TEST(Restore, NameKeepsItsPermissionsAndItsOtherLinksTheOldBytes) {
  TempDir dir;
  std::string base = dir / "data";
  write_file(base + ".01", "new");
  write_file(base, "old");
  fs::create_hard_link(base, dir / "other-name");
  const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(base, kept);
  Restore r = restore(base);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(read_file(base), "new");
  EXPECT_EQ(fs::status(base).permissions(), kept);
  EXPECT_EQ(read_file(dir / "other-name"), "old");
  // A new NAME gets what the umask leaves, as any new file does.
  fs::remove(base);
  mode_t mask = umask(027);
  r = restore(base);
  umask(mask);
  EXPECT_EQ(static_cast<int>(fs::status(base).permissions()), 0640);
}

TEST(Restore, PiecesTheSystemCannotCopyItselfGiveTheBytesCatGives) {
  // A file whose size the system gives as 0 (it does not know it), and pieces on
  // another file system than NAME's.
  TempDir dir;
  std::string base = dir / "data";
  fs::create_symlink("/proc/version", base + ".01");
  write_file(base + ".02", "!");
  Restore r = restore(base);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(read_file(base), read_file("/proc/version") + "!");

  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  std::string elsewhere = "/dev/shm/knitrost-" + std::to_string(getpid()) + ".02";
  std::string data(3 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4099);
  fs::remove(base + ".01");
  fs::remove(base + ".02");
  write_file(base + ".01", data.substr(0, 1 << 20));
  write_file(elsewhere, data.substr(1 << 20));
  fs::create_symlink(elsewhere, base + ".02");
  r = restore(base);
  fs::remove(elsewhere);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(read_file(base) == data);
}

TEST(Restore, BaseNamesOfAnyLength) {
  TempDir dir;
  std::string folder = dir.path();
  for (int i = 0; i < 6; ++i) folder += "/" + std::string(60, 'd');
  fs::create_directories(folder);
  std::string base = folder + "/" + std::string(200, 'n');
  ASSERT_GT(base.size(), 500u);
  write_file(base + ".01", "long");
  write_file(base + ".02", " name");
  Restore r = restore(base);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(read_file(base), "long name");
}

// The headless driver: the real engine in a process of its own.
testing_support::Outcome knitjoin(const std::string& base) {
  testing_support::Launch launch({KNITJOIN, base});
  launch.with_terminal = false;
  return testing_support::run(launch);
}

// Rights only hold for an ordinary user: as root, the driver runs as nobody.
testing_support::Outcome knitjoin_as_user(const std::string& base) {
  std::vector<std::string> argv = {KNITJOIN, base};
  if (geteuid() == 0)
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  testing_support::Launch launch(argv);
  launch.with_terminal = false;
  return testing_support::run(launch);
}

TEST(RestoreEndToEnd, ReadOnlyOutputOrFolderChangesNothing) {
  {  // a read-only file
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    std::string base = dir / "locked";
    write_file(base, "original");
    write_file(base + ".01", "one");
    fs::permissions(base, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(base + ".01", fs::perms::all);
    auto o = knitjoin_as_user(base);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "[message] outfile open error\n[message] " + base + "01\n[result] 1\n");
    EXPECT_EQ(read_file(base), "original");
  }
  {  // a read-only folder
    TempDir dir;
    std::string folder = dir / "ro";
    fs::create_directory(folder);
    std::string base = folder + "/new";
    write_file(base + ".01", "one");
    fs::permissions(base + ".01", fs::perms::all);
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    auto o = knitjoin_as_user(base);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "[message] outfile open error\n[message] " + base + "01\n[result] 1\n");
    EXPECT_FALSE(fs::exists(base));
  }
}

TEST(RestoreEndToEnd, APieceThatCannotBeReadStopsBeforeTheOutputIsTouched) {
  TempDir dir;
  fs::permissions(dir.path(), fs::perms::all);
  std::string base = dir / "data";
  for (const char* suffix : {"", ".01", ".02", ".03"}) {
    write_file(base + suffix, suffix);
    fs::permissions(base + suffix, fs::perms::all);
  }
  fs::permissions(base + ".02", fs::perms::none);
  testing_support::FileState before = file_state(base);
  auto o = knitjoin_as_user(base);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "[message] READ ERROR\n" + base + ".02\nFILE NOT RESTORED\n[result] 1\n");
  EXPECT_TRUE(file_state(base) == before);
}

TEST(RestoreEndToEnd, ClosedStandardOutputTakesNoFilesPlace) {
  // Were descriptor 1 closed, the output would take it and the "%s " progress would
  // be written into the restored file.
  TempDir dir;
  std::string base = dir / std::string(200, 'p');
  std::string whole;
  for (int n = 1; n <= 30; ++n) {
    std::string content(1000, static_cast<char>('A' + n % 26));
    write_file(base + piece(n), content);
    whole += content;
  }
  testing_support::Launch launch({KNITJOIN, base});
  launch.with_terminal = false;
  launch.close_stdout = true;
  auto o = testing_support::run(launch);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(base), whole);
}

TEST(RestoreEndToEnd, RoundTripWithTheUnixDivider) {
  std::mt19937 random(20261215);
  const struct {
    std::size_t size, piece;
  } kCases[] = {{1000000, 100000}, {1000003, 100000}, {1, 10}, {500000, 5100}};
  for (const auto& c : kCases) {
    TempDir dir;
    std::string original = dir / "original.bin";
    std::string data(c.size, '\0');
    for (char& b : data) b = static_cast<char>(random());
    write_file(original, data);
    std::string split = "cd '" + dir.path() + "' && split -d -a 2 --numeric-suffixes=1 -b " +
                        std::to_string(c.piece) +
                        " original.bin original.bin. && mv original.bin kept.bin";
    ASSERT_EQ(std::system(split.c_str()), 0);
    auto o = knitjoin(original);
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_NE(o.out.find("[message] FILE RESTORED\nSIZE =" + std::to_string(c.size) + " BYTES"),
              std::string::npos)
        << o.out;
    std::string cmp = "cmp -s '" + original + "' '" + dir.path() + "/kept.bin'";
    EXPECT_EQ(std::system(cmp.c_str()), 0) << c.size << " / " << c.piece;
  }
}

TEST(RestoreEndToEnd, AClosedPipeOrASizeLimitIsReportedNotFatal) {
  TempDir dir;
  // Long names, so that the progress text is written out while the restore runs.
  std::string base = dir / std::string(200, 'p');
  std::string whole;
  for (int n = 1; n <= 60; ++n) {
    std::string content(2000, static_cast<char>('A' + n % 26));
    write_file(base + piece(n), content);
    whole += content;
  }
  {  // standard output a pipe whose reader is gone, as `knitjoin NAME | head -c 1`
    testing_support::Launch launch({KNITJOIN, base});
    launch.with_terminal = false;
    launch.stdout_reader_gone = true;
    auto o = testing_support::run(launch);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(read_file(base) == whole);
  }
  write_file(base, "old");
  {  // a file-size limit below the new NAME's size
    testing_support::Launch launch(
        {"/bin/bash", "-c", "ulimit -f 64 && exec \"$0\" \"$1\"", KNITJOIN, base});
    launch.with_terminal = false;
    auto o = testing_support::run(launch);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.out.find("[message] WRITE ERROR\n" + base + "\nFILE NOT RESTORED\n[result] 1\n"),
              std::string::npos);
    EXPECT_EQ(read_file(base), "old");
    EXPECT_EQ(testing_support::folder_names(dir.path()).size(), 61u) << "a new file was left";
  }
}

TEST(RestoreEndToEnd, NinetyNinePiecesUnderALowOpenFilesLimit) {
  // A soft limit is raised to the hard one; under a hard limit the pieces that cannot
  // be held are checked, then opened at their turn. A good piece is never blamed.
  TempDir dir;
  std::string base = dir / "data";
  std::string whole;
  for (int n = 1; n <= 99; ++n) {
    write_file(base + piece(n), std::to_string(n));
    whole += std::to_string(n);
  }
  for (const char* limit : {"ulimit -Sn 32", "ulimit -n 32"}) {
    fs::remove(base);
    testing_support::Launch launch(
        {"/bin/bash", "-c", std::string(limit) + " && exec \"$0\" \"$1\"", KNITJOIN, base});
    launch.with_terminal = false;
    auto o = testing_support::run(launch);
    EXPECT_EQ(o.status, 0) << limit << "\n" << o.out.substr(o.out.find("[message]"));
    EXPECT_EQ(read_file(base), whole) << limit;
  }
}

}  // namespace
