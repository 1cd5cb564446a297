// Windows console device: "con", which takes code-page-932 bytes as they are.
#include "console/console.h"

namespace platform {

bool ConsoleDevice::open() {
  close();
  stream_ = std::fopen("con", "w");
  return stream_ != nullptr;
}

void ConsoleDevice::write(std::string_view text) {
  if (stream_) std::fwrite(text.data(), 1, text.size(), stream_);
}

void ConsoleDevice::close() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void write_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace platform
