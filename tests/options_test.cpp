// The one reading of a command line that knitbox and knitboxc share.
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using restore::Request;
using Strings = std::vector<std::string>;

TEST(Options, EachCommandLineAsksOneThing) {
  const struct {
    Strings arguments;
    bool restore_only;  // knitboxc
    Request request;
    Strings pieces;
    std::string error;
  } kCases[] = {
      {{}, false, Request::kWindow, {}, ""},
      {{"a.01"}, false, Request::kWindow, {"a.01"}, ""},
      {{"--", "-a.01"}, false, Request::kWindow, {"-a.01"}, ""},
      {{"-"}, false, Request::kWindow, {"-"}, ""},
      {{"a.01", "b.01"}, false, Request::kUsageError, {}, "the window takes one PIECE; --restore takes several"},
      {{"-x"}, false, Request::kUsageError, {}, "unknown option '-x'"},
      {{"--restor", "a.01"}, false, Request::kUsageError, {}, "unknown option '--restor'"},
      {{"--restore=a.01"}, false, Request::kUsageError, {}, "unknown option '--restore=a.01'"},
      {{"-h"}, false, Request::kHelp, {}, ""},
      {{"--help", "a.01"}, false, Request::kHelp, {}, ""},
      {{"--version"}, false, Request::kVersion, {}, ""},
      {{"-r", "a.01", "b.02"}, false, Request::kRestore, {"a.01", "b.02"}, ""},
      {{"--restore", "--", "-a.01", "--"}, false, Request::kRestore, {"-a.01", "--"}, ""},
      {{"--restore"}, false, Request::kUsageError, {}, "--restore needs at least one PIECE"},
      {{"--restore", "a.01", "-v"}, false, Request::kUsageError, {}, "unknown option '-v'"},
      // knitboxc restores whether or not --restore is said.
      {{"a.01", "b.01"}, true, Request::kRestore, {"a.01", "b.01"}, ""},
      {{"-r", "a.01"}, true, Request::kRestore, {"a.01"}, ""},
      {{}, true, Request::kUsageError, {}, "--restore needs at least one PIECE"},
      {{"--fast", "a.01"}, true, Request::kUsageError, {}, "unknown option '--fast'"},
      {{"--version"}, true, Request::kVersion, {}, ""},
  };
  for (const auto& c : kCases) {
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    const restore::Options o = restore::parse_options(c.arguments, c.restore_only);
    EXPECT_EQ(o.request, c.request) << line << c.restore_only;
    EXPECT_EQ(o.pieces, c.pieces) << line << c.restore_only;
    EXPECT_EQ(o.error, c.error) << line << c.restore_only;
  }
}

TEST(Options, AUsageErrorPointsToTheProgramsOwnHelp) {
  const restore::Options o = restore::parse_options({"-x"}, true);
  EXPECT_EQ(restore::usage_text(o, "knitboxc"),
            "unknown option '-x'\nTry 'knitboxc --help' for more information.");
}

}  // namespace
