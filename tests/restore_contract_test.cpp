// The file layer's promise as every system keeps it, through the engine and a temporary
// folder alone: whatever another program does to NAME while the pieces are copied
// (puts its own file there, deletes it, writes to it), that program's doing stands; the
// restore fails with a WRITE ERROR that says why, and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine.h"
#include "files/faults_scripted.h"
#include "reason_texts.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using platform::Reason;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// Calls back once, as the copy of the named piece starts: the restore is held there,
// between its look at NAME and the rename over it.
class HeldAtPiece : public restore::Progress {
 public:
  HeldAtPiece(std::string piece, std::function<void()> meanwhile)
      : piece_(std::move(piece)), meanwhile_(std::move(meanwhile)) {}
  void begin(std::uint64_t) override {}
  void piece(const std::string& name) override {
    if (name == piece_) meanwhile_();
  }
  void copied(std::uint64_t) override {}

 private:
  std::string piece_;
  std::function<void()> meanwhile_;
};

TEST(RestoreContract, WhatAnotherProgramDoesToNameMeanwhileStands) {
  const struct {
    const char* name;
    bool old;  // an old NAME ("old") before the restore
    std::function<void(const std::string& base)> meanwhile;
    Reason reason;
    const char* after;  // NAME's bytes afterwards; nullptr: no NAME
  } kCases[] = {
      {"its own file renamed over NAME", true,
       [](const std::string& base) {
         write_file(base + ".theirs", "theirs");
         fs::rename(base + ".theirs", base);
       },
       Reason::kReplacedMeanwhile, "theirs"},
      {"its own file made where there was none", false,
       [](const std::string& base) { write_file(base, "theirs"); }, Reason::kReplacedMeanwhile, "theirs"},
      {"NAME deleted", true, [](const std::string& base) { fs::remove(base); }, Reason::kGoneMeanwhile,
       nullptr},
      {"NAME renamed away", true, [](const std::string& base) { fs::rename(base, base + ".kept"); },
       Reason::kGoneMeanwhile, nullptr},
      {"NAME written to", true,
       [](const std::string& base) {
         std::ofstream more(base, std::ios::binary | std::ios::app);
         more << " and more";
       },
       Reason::kChangedMeanwhile, "old and more"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string base = dir / "data";
    if (c.old) write_file(base, "old");
    write_file(base + ".01", "one");
    write_file(base + ".02", "two");
    HeldAtPiece held(base + ".02", [&] { c.meanwhile(base); });
    const restore::Outcome o = restore::restore_set(base, held);
    EXPECT_EQ(o.status, restore::Status::kWriteError);
    EXPECT_EQ(o.file, base);
    EXPECT_EQ(o.cause.reason, c.reason) << restore::reason_text(o.cause, restore::Language::kEnglish);
    EXPECT_EQ(fs::exists(base), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(read_file(base), c.after);
    }
    for (const std::string& name : folder_names(dir.path())) {
      EXPECT_NE(name.rfind("knitbox-", 0), 0u) << name << " left behind";
    }
  }
}

// The old NAME comes through a failed replacement whole: where the system refuses the
// step that puts the new file in its place, nothing moves the new file over NAME by
// another way, which would drop what NAME had.
TEST(RestoreContract, AReplacementTheSystemRefusesLeavesNameWhole) {
  TempDir dir;
  const std::string base = dir / "data";
  write_file(base, "old");
  write_file(base + ".01", "new");
  platform::faults::reset();
  platform::faults::fail(platform::faults::Step::kRename, 1);
  HeldAtPiece nothing("", [] {});
  const restore::Outcome o = restore::restore_set(base, nothing);
  platform::faults::reset();
  EXPECT_EQ(o.status, restore::Status::kWriteError);
  EXPECT_FALSE(o.cause.ok());
  EXPECT_EQ(read_file(base), "old");
  EXPECT_EQ(folder_names(dir.path()), (Strings{"data", "data.01"}));
}

}  // namespace
