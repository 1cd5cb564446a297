/*
 * Turns the argument list into an Options value, writing nothing and looking at no file. The first
 * argument decides: help, version and restore are recognised only there, and anything else is read
 * as restore pieces or as the window's one piece. Errors travel back as a kUsageError request,
 * whose text usage_text completes with the program's name.
 */
#include "options.h"

namespace restore {
namespace {

// A lone "-" is no option, so it counts as a piece.
bool is_option(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

Options usage_error(std::string error) { return {Request::kUsageError, {}, std::move(error)}; }

// The pieces of a restore: every argument, options ended by "--".
Options restore_pieces(std::vector<std::string>::const_iterator first,
                       std::vector<std::string>::const_iterator last) {
  Options options{Request::kRestore, {}, {}};
  bool options_ended = false;
  for (; first != last; ++first) {
    // Only the first "--" ends the options: after it, another "--" or "-x" is a piece.
    if (!options_ended && *first == "--") {
      options_ended = true;
    } else if (!options_ended && is_option(*first)) {
      return usage_error("unknown option '" + *first + "'");
    } else {
      options.pieces.push_back(*first);
    }
  }
  if (options.pieces.empty()) return usage_error("--restore needs at least one PIECE");
  return options;
}

}  // namespace

Options parse_options(const std::vector<std::string>& arguments, bool restore_only) {
  if (arguments.empty())
    return restore_only ? usage_error("--restore needs at least one PIECE") : Options{};
  const std::string& first = arguments.front();
  if (first == "-h" || first == "--help") return {Request::kHelp, {}, {}};
  if (first == "--version") return {Request::kVersion, {}, {}};
  if (first == "-r" || first == "--restore")
    return restore_pieces(arguments.begin() + 1, arguments.end());
  if (restore_only) return restore_pieces(arguments.begin(), arguments.end());

  // The window takes one piece, as FILE does.
  auto piece = arguments.begin();
  if (*piece == "--") ++piece;
  if (piece == arguments.end()) return {};
  // After "--" the piece is no longer at begin(), so "-- -x" gives the window the piece -x, while
  // "-x" alone is an error.
  if (piece == arguments.begin() && is_option(*piece))
    return usage_error("unknown option '" + *piece + "'");
  if (arguments.end() - piece > 1)
    return usage_error("the window takes one PIECE; --restore takes several");
  return {Request::kWindow, {*piece}, {}};
}

std::string usage_text(const Options& options, const std::string& program) {
  return options.error + "\nTry '" + program + " --help' for more information.";
}

}  // namespace restore
