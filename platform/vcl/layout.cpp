#include "vcl/layout.h"

#include "text/cp932.h"

namespace vcl {

int ScaleToDpi(int value, int dpi) {
  if (dpi <= 0) return value;
  const long long scaled = 2LL * value * dpi;
  const long long half = value < 0 ? -kDesignDpi : kDesignDpi;
  return static_cast<int>((scaled + half) / (2LL * kDesignDpi));
}

namespace {

// The length in bytes of the character that starts at text[at].
std::size_t character_at(const std::string& text, std::size_t at, bool cp932) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (cp932) {
    return platform::is_cp932_lead(lead) && at + 1 < text.size() ? 2 : 1;
  }
  std::size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

void wrap_line(const std::string& text, int max_width,
               const std::function<int(const std::string&)>& width_of, bool cp932,
               std::vector<std::string>& lines) {
  std::string line;
  std::size_t after_blank = std::string::npos;  // in line, just past its last blank
  std::size_t at = 0;
  bool broken = false;  // a line was just broken off: the next one starts at no blank
  while (at < text.size()) {
    if (broken && line.empty() && text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t n = character_at(text, at, cp932);
    std::string longer = line + text.substr(at, n);
    if (line.empty() || width_of(longer) <= max_width) {
      line = std::move(longer);
      if (text[at] == ' ') after_blank = line.size();
      at += n;
      continue;
    }
    std::string head = line, rest;
    if (after_blank != std::string::npos) {
      head = line.substr(0, after_blank);
      rest = line.substr(after_blank);
      while (!head.empty() && head.back() == ' ') head.pop_back();
      if (head.empty()) head = line, rest.clear();  // only blanks before: break here
    }
    lines.push_back(head);
    line = rest;
    after_blank = std::string::npos;
    broken = true;
  }
  lines.push_back(line);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int max_width,
                                  const std::function<int(const std::string&)>& width_of,
                                  bool cp932) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    wrap_line(text.substr(start, end - start), max_width, width_of, cp932, lines);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

DialogStart PlanOpenDialog(const std::string& last_confirmed, const std::string& working_folder,
                           std::size_t limit) {
  DialogStart start{working_folder, ""};
  const std::size_t slash = last_confirmed.rfind('/');
  if (slash != std::string::npos) {
    start.folder = last_confirmed.substr(0, slash == 0 ? 1 : slash);
    start.file = last_confirmed.substr(slash + 1);
  } else if (!last_confirmed.empty()) {
    start.file = last_confirmed;  // a name in the working folder
  }
  if (start.folder.size() + 1 + start.file.size() >= limit) start.file.clear();
  if (start.folder.size() >= limit) {
    start.folder = working_folder.size() < limit ? working_folder : "";
    start.file.clear();  // it lies in the other folder
  }
  return start;
}

std::optional<std::string> FileFromDrop(const std::string& dropped) {
  std::size_t start = 0;
  while (start < dropped.size()) {
    std::size_t end = dropped.find('\n', start);
    if (end == std::string::npos) end = dropped.size();
    std::string line = dropped.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;  // comments are allowed in a uri-list
    if (line[0] == '/') return line;
    static const std::string kScheme = "file://";
    if (line.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
    std::string rest = line.substr(kScheme.size());
    if (rest.compare(0, 10, "localhost/") == 0) rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;  // another machine's file
    return percent_decoded(rest);
  }
  return std::nullopt;
}

int FitFontSize(int size, int width, const std::function<int(int)>& width_at) {
  for (int s = size; s > 1; --s)
    if (width_at(s) <= width) return s;
  return 1;
}

}  // namespace vcl
