// Why a restore failed is the reason of the step that failed, with the system's own
// words where it gave any: never a reason another call put in its place, never none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "files/faults_scripted.h"
#include "reason_texts.h"
#include "support/files.h"
#include "support/mounted.h"
#include "support/restore_checks.h"

namespace {

namespace fs = std::filesystem;
namespace faults = platform::faults;
using restore::Status;
using testing_support::AtEachPiece;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::shell;
using testing_support::TempDir;
using testing_support::write_file;

// Each row runs one restore of "data" from data.01 and data.02 in a fresh folder, with its trouble
// coming from setup, from a scripted fault, or from a change made during the copy. Status, file
// and full reason text are all compared, so a right status with another step's reason still fails.
TEST(RestoreReasons, EachFailureSaysItsOwnReason) {
  const struct {
    const char* name;
    // Giving a file to another user takes root, so such a row is left out for anyone else.
    bool needs_root;
    // Sets the case up beside NAME "data" (which holds "old"); false: not here.
    std::function<bool(const std::string& folder)> setup;
    faults::Step fault;  // kSteps: none
    // Done as the copy of data.02 starts.
    std::function<void(const std::string& folder)> meanwhile;
    Status status;
    const char* file;  // the file the reason is about, in the folder
    const char* reason;
  } kCases[] = {
      {"root keeps another's owner, but the system refuses the new file", true,
       [](const std::string& folder) { return chown((folder + "/data").c_str(), 23456, 23456) == 0; },
       faults::Step::kGiveOwner, nullptr, Status::kOutputRefused, "data",
       "its owner cannot be given to a new file: Disk quota exceeded"},
      {"an attribute the disk has no room for", false,
       [](const std::string& folder) { return shell("setfattr -n user.note -v kept '" + folder + "/data'"); },
       faults::Step::kGiveAttribute, nullptr, Status::kWriteError, "data",
       "its extended attributes did not come through to the new file: No space left on device"},
      {"NAME deleted meanwhile", false, nullptr, faults::Step::kSteps,
       [](const std::string& folder) { fs::remove(folder + "/data"); }, Status::kWriteError, "data",
       "deleted or renamed away by another program meanwhile"},
      {"NAME renamed away meanwhile", false, nullptr, faults::Step::kSteps,
       [](const std::string& folder) { fs::rename(folder + "/data", folder + "/kept"); },
       Status::kWriteError, "data", "deleted or renamed away by another program meanwhile"},
      {"another file renamed over NAME meanwhile", false, nullptr, faults::Step::kSteps,
       [](const std::string& folder) {
         // Written under another name first, then renamed, so "data" goes straight from the old
         // file to a different one and is at no moment absent, which is the case of the rows
         // above.
         write_file(folder + "/theirs", "theirs");
         fs::rename(folder + "/theirs", folder + "/data");
       },
       Status::kWriteError, "data", "replaced by another program meanwhile, whose file is kept"},
      {"a piece 00 that cannot be read beside a readable 01", false,
       [](const std::string& folder) { return fs::create_directory(folder + "/data.00"); }, faults::Step::kSteps,
       nullptr, Status::kReadError, "data.00", "Is a directory"},
      {"a piece that is a named pipe", false,
       [](const std::string& folder) {
         // The loop has already written an ordinary data.02, and mkfifo fails with EEXIST on a
         // name that is taken.
         fs::remove(folder + "/data.02");
         return mkfifo((folder + "/data.02").c_str(), 0600) == 0;
       },
       faults::Step::kSteps, nullptr, Status::kReadError, "data.02", "a named pipe, not a file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Goes on to the next row, where GTEST_SKIP would return from the whole test and drop the rows
    // after this one.
    if (c.needs_root && geteuid() != 0) {
      std::printf("left out, not root: %s\n", c.name);
      continue;
    }
    TempDir dir;
    const std::string base = dir / "data";
    write_file(base, "old");
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    // Runs after the three files exist, since setups change or remove them, and before any fault
    // is armed.
    if (c.setup) {
      ASSERT_TRUE(c.setup(dir.path())) << "could not set the case up";
    }
    faults::reset();
    if (c.fault != faults::Step::kSteps) faults::fail(c.fault, 1);
    AtEachPiece meanwhile([&](const std::string& piece) {
      if (c.meanwhile && piece == base + ".02") c.meanwhile(dir.path());
    });
    const restore::Outcome o = restore::restore_set(base, meanwhile);
    // Disarmed before the checks, so a fault that was not reached cannot carry over into the next
    // row or test.
    faults::reset();
    EXPECT_EQ(o.status, c.status);
    // A piece that cannot be read is named itself, as data.00 or data.02; the other rows name
    // "data".
    EXPECT_EQ(o.file, dir / c.file);
    EXPECT_EQ(restore::reason_text(o.cause, restore::Language::kEnglish), c.reason);
    for (const std::string& name : folder_names(dir.path())) {
      // rfind from position 0 matches only at the start: "knitbox-x" gives 0 and fails, "data.01"
      // gives npos. Only the prefix is checked because rows rightly leave different names, such as
      // "kept" or data.00.
      EXPECT_NE(name.rfind("knitbox-", 0), 0u) << name << " left behind";
    }
  }
}

}  // namespace
