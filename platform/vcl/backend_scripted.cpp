#include <cstdio>

#include "vcl/backend.h"
#include "vcl/scripted.h"

namespace vcl {
namespace scripted {

Script& script() {
  static Script s;
  return s;
}

void reset() { script() = Script(); }

}  // namespace scripted

namespace backend {

void initialize() {}
void create_window(TForm&) {}
void destroy_window(TForm&) {}
void run(TForm&) {}
void close(TForm&) { scripted::script().closed = true; }

std::string edit_text(const TEdit& edit) { return edit.value; }
void set_edit_text(TEdit&, const std::string&) {}

bool open_dialog(std::string& chosen) {
  scripted::Script& s = scripted::script();
  s.preselected.push_back(chosen);
  if (s.answers.empty()) return false;
  std::optional<std::string> answer = s.answers.front();
  s.answers.pop_front();
  if (!answer) return false;
  chosen = *answer;
  return true;
}

void message_box(const std::string& caption, const std::string& text, BoxIcon icon) {
  scripted::Script& s = scripted::script();
  (icon == BoxIcon::kError ? s.errors : s.messages).push_back(text);
  s.last_caption = caption;
  if (s.echo) {
    std::fflush(stdout);
    std::printf("[%s] %s\n", icon == BoxIcon::kError ? "error" : "message", text.c_str());
    std::fflush(stdout);
  }
}

}  // namespace backend
}  // namespace vcl
