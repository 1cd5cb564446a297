#include "outcome_texts.h"

#include <cstdio>

#include "engine_texts.h"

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
