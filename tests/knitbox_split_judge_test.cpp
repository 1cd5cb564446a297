// The judge of `knitbox --restore` on the sets GNU split itself writes, written apart
// from the program's code: each set restored and compared with cmp, or refused as the
// contract allows (never a short NAME with status 0); each set with one piece missing
// refused with the missing piece named; a piece named that does not exist refused.
//
// What the model allows, from docs/DECISIONS.md (knitbox), the man page and issue 45:
// - A set whose pieces are all NAME.NN (a dot and two digits) is restored whole:
//   status 0, NAME the file (cmp), SIZE its size.
// - A set split widened (`-d` past .89: .9000, .9001, ...) is restored whole, or
//   refused: status 1, NAME not made, READ ERROR and a last line that says why.
// - A piece whose name the rule cannot take (`-a 3`'s p.000: its third byte from the
//   end is no dot) is refused with status 1, NAME not made, and a last line that says
//   what a piece name looks like (it shows one: ".01", or speaks of the digits); or
//   its set restored whole.
// - A set missing one piece (the first, a middle one, the last but one): status 1, NAME
//   untouched, the missing piece named. Where `-d`'s .00 is the one missing, what is
//   left is a set numbered from .01, which the contract restores as such (DECISIONS:
//   "It starts at 01, or at 00 where NAME.00 is there"): that restore is allowed too.
// - A piece named on the command line that does not exist: status 1, nothing replaced,
//   the name said.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/mounted.h"
#include "support/spawn.h"

namespace {

namespace fs = std::filesystem;
using testing_support::file_state;
using testing_support::folder_names;
using testing_support::read_file;
using testing_support::shell;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

struct Ran {
  int status = -1;
  std::string err;
};

// knitbox -r piece in dir, as a script runs it.
// knitbox -r piece in dir, as a script runs it; its standard error through err_file.
Ran restore(const std::string& dir, const std::string& piece, const std::string& err_file) {
  testing_support::Spawn s;
  s.argv = {KNITBOX, "-r", piece};
  // The leak check at the end is not what is judged, and would triple the time.
  s.env = {"PATH=/usr/bin:/bin", "LC_ALL=C", "ASAN_OPTIONS=detect_leaks=0"};
  s.cwd = dir;
  s.err_file = err_file;
  Ran ran;
  const pid_t pid = testing_support::spawn(s);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.err = read_file(err_file);
  return ran;
}

// A tool's status (split, cmp), run without a shell.
int tool(const Strings& argv, const std::string& cwd = "") {
  testing_support::Spawn s;
  s.argv = argv;
  s.env = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  s.cwd = cwd;
  const pid_t pid = testing_support::spawn(s);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string last_line(const std::string& err) {
  std::string text = err;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::size_t at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

// "knitbox: WHAT: why" as the last line.
bool says_why(const std::string& err) {
  const std::string line = last_line(err);
  return line.rfind("knitbox: ", 0) == 0 && line.find(": ", 9) != std::string::npos;
}

// A last line, past the design's two of INPUTFILE INVALID, that shows what a piece's
// name looks like.
bool says_what_a_piece_name_is(const std::string& err) {
  const std::string line = last_line(err);
  if (line.rfind("knitbox: ", 0) != 0 || line == "knitbox: INPUTFILE INVALID") return false;
  return line.find(".01") != std::string::npos || line.find(".00") != std::string::npos ||
         line.find("digit") != std::string::npos;
}

// The piece's name said as a name: not as the start of a longer one (p.90 in p.9000).
bool names(const std::string& err, const std::string& piece) {
  for (std::size_t at = err.find(piece); at != std::string::npos; at = err.find(piece, at + 1)) {
    const std::size_t end = at + piece.size();
    if (end == err.size() || !std::isdigit(static_cast<unsigned char>(err[end]))) return true;
  }
  return false;
}

// The rule: the name's third byte from the end is a dot, and the two after it digits.
bool rule_takes(const std::string& name) {
  const std::size_t n = name.size();
  return n >= 4 && name[n - 3] == '.' && std::isdigit(static_cast<unsigned char>(name[n - 2])) &&
         std::isdigit(static_cast<unsigned char>(name[n - 1]));
}

std::string bytes_of(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

std::uint32_t seed_of_run() {
  if (const char* s = std::getenv("JUDGE_SEED"))
    return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return 45;
}

struct Variant {
  const char* options;
};
const Variant kVariants[] = {{"-d"}, {"--numeric-suffixes=1"}, {"-d -a 2"}, {"-d -a 3"}};
const std::size_t kSizes[] = {1, 2, 9, 10, 11, 89, 90, 91, 99, 100, 101, 150, 300};

// One set as split writes it, in a folder of its own (work), and the cases run on it
// in turn: each piece named, each piece taken away (put aside, then back).
struct Group {
  std::string options;
  std::size_t size = 0;
};

struct Case {
  std::string label;
  std::size_t removed = SIZE_MAX;  // index of the piece taken away; SIZE_MAX: none
  std::size_t named = 0;           // index of the piece given to knitbox -r
};

// The cases of a set of `size` pieces: the first, a middle one and a widened one (where
// split wrote one: -d numbers .00 to .89, then .9000 on; else the last) named; the
// first, a middle one and the last but one taken away.
std::vector<Case> cases_of(const Group& g, const Strings& pieces) {
  std::vector<Case> cases;
  const std::size_t size = pieces.size();
  std::vector<std::size_t> named = {0, size / 2, size - 1};
  for (std::size_t i = 0; i < size; ++i)
    if (pieces[i].size() > pieces[0].size()) {
      named.back() = i;
      break;
    }
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  const std::string set = "split " + g.options + " -b 1 of " + std::to_string(size) + " bytes";
  for (std::size_t n : named) cases.push_back({set + ", " + pieces[n] + " named", SIZE_MAX, n});
  std::vector<std::size_t> removed;
  if (size >= 2) removed = {0, size - 2};
  if (size / 2 > 0 && size / 2 < size - 1) removed.push_back(size / 2);
  std::sort(removed.begin(), removed.end());
  removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
  for (std::size_t r : removed)
    cases.push_back({set + ", without " + pieces[r], r, r == 0 ? 1u : 0u});
  return cases;
}

// "" when the outcome is one the model allows, else what was wrong.
std::string judge_case(const Case& c, const Strings& pieces, const std::string& folder,
                       const std::string& original) {
  const std::string work = folder + "/w";
  const std::string name = work + "/p";
  const bool whole_set = c.removed == SIZE_MAX;
  std::string missing;
  if (!whole_set) {
    missing = pieces[c.removed];
    fs::rename(work + "/" + missing, folder + "/aside");
    write_file(name, "old NAME\n");
  }
  const auto before = file_state(name);
  const std::string piece = pieces[c.named];
  const Ran ran = restore(work, piece, folder + "/stderr");
  const auto after = file_state(name);
  const bool identical =
      whole_set && after.exists && tool({"/usr/bin/cmp", "-s", folder + "/o", name}) == 0;

  std::ostringstream why;
  // Nothing but NAME may be new in the folder.
  Strings expected = pieces;
  if (!missing.empty()) expected.erase(std::find(expected.begin(), expected.end(), missing));
  if (after.exists) expected.push_back("p");
  std::sort(expected.begin(), expected.end());
  if (folder_names(work) != expected)
    why << " the folder holds other names than the pieces and NAME;";
  // Back as it was for the next case.
  std::error_code ignored;
  fs::remove(name, ignored);
  if (!whole_set) fs::rename(folder + "/aside", work + "/" + missing);

  const bool all_two_digits = std::all_of(pieces.begin(), pieces.end(), rule_takes);
  const auto got = [&]() {
    std::ostringstream out;
    out << "status " << ran.status << ", NAME ";
    if (!whole_set && after == before)
      out << "untouched";
    else if (after.exists)
      out << after.bytes.size() << " bytes"
          << (identical   ? " (the file)"
              : whole_set ? " (not the file)"
                          : "");
    else
      out << "not made";
    out << ", last line \"" << last_line(ran.err) << "\"";
    return out.str();
  };
  if (whole_set) {
    const bool restored =
        ran.status == 0 && identical &&
        ran.err.find("SIZE =" + std::to_string(pieces.size()) + " BYTES") != std::string::npos;
    if (restored) return why.str();
    if (ran.status == 0) return "status 0 with NAME not the file: " + got() + why.str();
    if (all_two_digits) return "a set of .NN pieces not restored: " + got() + why.str();
    // The rule cannot take the set whole: a refusal that leaves NAME unmade.
    if (ran.status != 1 || after.exists)
      return "neither restored nor refused cleanly: " + got() + why.str();
    if (!rule_takes(piece)) {
      if (!says_what_a_piece_name_is(ran.err))
        return "refused without saying what a piece's name looks like: " + got() + why.str();
    } else if (ran.err.find("READ ERROR") == std::string::npos || !says_why(ran.err)) {
      return "a widened set refused without READ ERROR and a reason: " + got() + why.str();
    }
    return why.str();
  }
  // A piece missing.
  const bool untouched = after == before;
  if (ran.status == 1 && untouched && names(ran.err, missing)) return why.str();
  if (!rule_takes(piece) && ran.status == 1 && untouched && says_what_a_piece_name_is(ran.err))
    return why.str();
  // What is left of a -d set without .00 is a set from .01.
  if (missing == "p.00" && ran.status == 0 && after.exists && after.bytes == original.substr(1))
    return why.str();
  std::string fault = "a set with a piece missing not refused, naming the piece";
  if (!rule_takes(piece) && ran.status == 1 && untouched)
    fault = "refused without naming the missing piece or saying what a piece's name looks like";
  if (ran.status == 0) fault = "a short NAME called restored, a piece missing";
  return fault + ": " + missing + " missing, " + got() + why.str();
}

TEST(KnitboxSplitJudge, EverySetGnuSplitWritesIsRestoredWholeOrRefused) {
  if (access("/usr/bin/split", X_OK) != 0 || access("/usr/bin/cmp", X_OK) != 0)
    GTEST_SKIP() << "GNU split and cmp (coreutils, diffutils) are needed in /usr/bin";
  const std::uint32_t seed = seed_of_run();
  std::cout << "[ JUDGE    ] seed " << seed << "\n";
  std::vector<Group> groups;
  for (const char* options : {"-d", "--numeric-suffixes=1", "-d -a 2", "-d -a 3"})
    for (std::size_t size : {1, 2, 9, 10, 11, 89, 90, 91, 99, 100, 101, 150, 300})
      groups.push_back({options, size});
  // On a tmpfs where one can be mounted: on a disk's file system each restore's flush
  // and each deletion of hundreds of pieces waits for the disk.
  testing_support::Mounted tmpfs("tmpfs", "size=64m");
  TempDir scratch;
  const std::string dir = tmpfs.reason().empty() ? tmpfs.mount_point() : scratch.path();
  struct Result {
    std::string not_a_set;  // split's own refusal
    std::vector<std::pair<std::string, std::string>> failures;
    std::size_t cases = 0;
  };
  std::vector<Result> results(groups.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&]() {
    for (std::size_t i; (i = next++) < groups.size();) {
      const Group& g = groups[i];
      const std::string folder = dir + "/" + std::to_string(i);
      fs::create_directories(folder + "/w");
      std::mt19937 random(seed + static_cast<std::uint32_t>(i));
      const std::string original = bytes_of(random, g.size);
      write_file(folder + "/o", original);
      Strings split = {"/usr/bin/split"};
      for (std::size_t at = 0, end; at < g.options.size(); at = end + 1) {
        end = std::min(g.options.find(' ', at), g.options.size());
        split.push_back(g.options.substr(at, end - at));
      }
      for (const char* word : {"-b", "1", "../o", "p."}) split.push_back(word);
      if (tool(split, folder + "/w") != 0) {
        results[i].not_a_set =
            "split " + g.options + " -b 1 of " + std::to_string(g.size) + " bytes";
      } else {
        const Strings pieces = folder_names(folder + "/w");  // split's order is the names' order
        for (const Case& c : cases_of(g, pieces)) {
          ++results[i].cases;
          const std::string why = judge_case(c, pieces, folder, original);
          if (!why.empty()) results[i].failures.push_back({c.label, why});
        }
      }
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  };
  std::thread second(work);
  work();
  second.join();
  // One message for each way of split's and each fault, listing its cases.
  std::ostringstream not_sets;
  std::size_t cases = 0, failed = 0;
  std::map<std::string, std::string> by_fault;
  std::vector<std::string> order;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    cases += r.cases;
    if (!r.not_a_set.empty()) not_sets << "\n  " << r.not_a_set;
    for (const auto& [label, why] : r.failures) {
      ++failed;
      const std::size_t colon = why.find(": ");
      const std::string key = "split " + groups[i].options + " -b 1: " + why.substr(0, colon);
      if (!by_fault.count(key)) order.push_back(key);
      by_fault[key] += "\n  " + label.substr(label.find(" of ") + 4) + ": " + why.substr(colon + 2);
    }
  }
  for (const std::string& key : order) ADD_FAILURE() << key << by_fault[key];
  std::cout << "[ JUDGE    ] " << cases << " cases, " << failed << " failed\n";
  if (!not_sets.str().empty())
    std::cout
        << "[ NOT SETS ] split itself writes no whole set here (output file suffixes exhausted):"
        << not_sets.str() << "\n";
}

// A piece named on the command line that does not exist is refused, naming it, and
// nothing is replaced (issue 45, list 1, item 2).
TEST(KnitboxSplitJudge, APieceThatDoesNotExistIsRefused) {
  for (const char* piece : {"big.bin.99", "big.bin.5x"}) {
    SCOPED_TRACE(piece);
    TempDir dir;
    const std::string work = dir / "w";
    fs::create_directory(work);
    write_file(work + "/big.bin.01", "one");
    write_file(work + "/big.bin.02", "two");
    write_file(work + "/big.bin", "old");
    const auto before = file_state(work + "/big.bin");
    const Ran ran = restore(work, piece, dir / "stderr");
    const bool untouched = file_state(work + "/big.bin") == before;
    const bool clean = folder_names(work) == Strings{"big.bin", "big.bin.01", "big.bin.02"};
    EXPECT_TRUE(ran.status == 1 && untouched && names(ran.err, piece) && clean)
        << "knitbox -r " << piece << ": status " << ran.status << ", big.bin "
        << (untouched ? "untouched" : "replaced (now \"" + read_file(work + "/big.bin") + "\")")
        << ", " << (names(ran.err, piece) ? "the piece named" : "the piece not named")
        << (clean ? "" : ", other files left") << "; standard error:\n"
        << ran.err;
  }
}

}  // namespace
