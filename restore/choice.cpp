#include "choice.h"

#include <cstdio>

#include "inputfile.h"
#include "texts.h"

namespace restore {
namespace {

// The first line of a failure's message box. Every status is named, so that a new one
// cannot pass unnoticed (-Wswitch).
const char* word_of(Status status) {
  switch (status) {
    case Status::kSameFile:
      return text::kSameFile;
    case Status::kReadError:
      return text::kReadError;
    case Status::kWriteError:
      return text::kWriteError;
    case Status::kMemoryShortage:
      return text::kMemoryShortage;
    case Status::kStopped:
      return text::kStopped;
    case Status::kRestored:
    case Status::kOutputRefused:
      break;
  }
  return "";
}

}  // namespace

std::optional<std::string> base_of_piece(const std::string& path) {
  const std::size_t length = path.size();
  // inputfile holds the whole path with its terminating zero before it is cut.
  if (length >= sizeof inputfile || length < 3 || path[length - 3] != '.') return std::nullopt;
  return path.substr(0, length - 3);
}

std::vector<std::string> rejected_piece_texts(const std::string& path) {
  const std::size_t length = path.size();
  return {text::kInputInvalid, length < 3 ? path : path.substr(length - 3, 3)};
}

std::vector<std::string> outcome_texts(const Outcome& outcome) {
  switch (outcome.status) {
    case Status::kRestored: {
      char message[64];
      std::snprintf(message, sizeof message, text::kRestored,
                    static_cast<unsigned long long>(outcome.bytes));
      return {message};
    }
    case Status::kOutputRefused:
      // The output's name directly followed by the first piece's number, no dot.
      return {text::kOutfileOpenError, outcome.file + "01"};
    case Status::kStopped:
    case Status::kSameFile:
    case Status::kReadError:
    case Status::kWriteError:
    case Status::kMemoryShortage:
      break;
  }
  return {std::string(word_of(outcome.status)) + "\n" + outcome.file + "\n" + text::kNotRestored};
}

}  // namespace restore
