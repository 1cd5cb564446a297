// The Win32 backend: native controls through the ANSI functions, which take the code
// page 932 texts and file names of a Japanese Windows as they are.
// Ours first: windows.h defines some of the library's names as macros.
#include "vcl/backend.h"

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

namespace vcl::backend {
namespace {

constexpr char kWindowClass[] = "VclForm";

struct FormState {
  HWND window = nullptr;
  HBRUSH background = nullptr;
  std::vector<HFONT> fonts;
  std::vector<TControl*> controls;  // by control id - 1
};

// Japanese sans-serif faces that can stand in for the designer's, best first; then
// the system's own sans-serif.
const char* const kStandIns[] = {"MS PGothic",       "Meiryo",       "Yu Gothic", "IPAPGothic",
                                 "Noto Sans CJK JP", "MS Shell Dlg", "Tahoma"};

int CALLBACK note_found(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool installed(const char* face, BYTE charset) {
  LOGFONTA query = {};
  query.lfCharSet = charset;
  lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExA(dc, &query, note_found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// The designer's face where installed, else the first stand-in that is.
HFONT make_font(const TFont& font) {
  const char* face = font.Name;
  BYTE charset = static_cast<BYTE>(font.Charset);
  if (!installed(face, charset)) {
    face = "";
    for (const char* candidate : kStandIns) {
      if (installed(candidate, DEFAULT_CHARSET)) {
        face = candidate;
        break;
      }
    }
    charset = DEFAULT_CHARSET;
  }
  return CreateFontA(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, face);
}

LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* state = reinterpret_cast<FormState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (state && HIWORD(w) == BN_CLICKED) {
        int id = LOWORD(w);
        if (id >= 1 && id <= static_cast<int>(state->controls.size()))
          if (auto* button = dynamic_cast<TButton*>(state->controls[id - 1])) button->Click();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (state) {
        HDC dc = reinterpret_cast<HDC>(w);
        auto* control = reinterpret_cast<TControl*>(
            GetWindowLongPtrA(reinterpret_cast<HWND>(l), GWLP_USERDATA));
        SetTextColor(dc, control ? control->Font.Color : 0);
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(state->background);
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

FormState* state_of(TForm& form) { return static_cast<FormState*>(form.Native); }

}  // namespace

void initialize() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = form_procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
}

void create_window(TForm& form) {
  const FormResource& r = form.Resource;
  auto* state = new FormState;
  form.Native = state;
  state->background = CreateSolidBrush(r.color);  // TColor and COLORREF share 0xBBGGRR
  HINSTANCE instance = GetModuleHandleA(nullptr);
  state->window = CreateWindowExA(0, kWindowClass, r.caption, WS_OVERLAPPEDWINDOW, r.left, r.top,
                                  r.width, r.height, nullptr, nullptr, instance, nullptr);
  SetClassLongPtrA(state->window, GCLP_HBRBACKGROUND,
                   reinterpret_cast<LONG_PTR>(state->background));
  SetWindowLongPtrA(state->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));

  std::size_t i = 0;
  for (TComponent* c : form.Components()) {
    const ComponentResource& cr = r.components[i++];
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) continue;
    HFONT font = make_font(control->Font);
    state->fonts.push_back(font);
    state->controls.push_back(control);
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(state->controls.size()));
    const char* kind = "STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD extended = 0;
    int width = cr.width, height = cr.height;
    if (cr.kind == ComponentKind::Button) {
      kind = "BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
    } else if (cr.kind == ComponentKind::Edit) {
      kind = "EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      extended = WS_EX_CLIENTEDGE;
    } else {
      // Labels size themselves to their captions.
      HDC dc = GetDC(state->window);
      HGDIOBJ old = SelectObject(dc, font);
      SIZE size;
      GetTextExtentPoint32A(dc, cr.caption, static_cast<int>(std::strlen(cr.caption)), &size);
      SelectObject(dc, old);
      ReleaseDC(state->window, dc);
      width = size.cx;
      height = size.cy;
    }
    HWND child = CreateWindowExA(extended, kind, cr.caption ? cr.caption : "", style, cr.left,
                                 cr.top, width, height, state->window, id, instance, nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowLongPtrA(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    control->Native = child;
  }
}

void destroy_window(TForm& form) {
  FormState* state = state_of(form);
  if (!state) return;
  if (IsWindow(state->window)) DestroyWindow(state->window);
  for (HFONT f : state->fonts) DeleteObject(f);
  DeleteObject(state->background);
  delete state;
  form.Native = nullptr;
}

void run(TForm& main_form) {
  HWND window = state_of(main_form)->window;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(window, &message)) continue;  // Tab between the controls
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void close(TForm& form) { DestroyWindow(state_of(form)->window); }

std::string edit_text(const TEdit& edit) {
  HWND box = static_cast<HWND>(edit.Native);
  std::string text(GetWindowTextLengthA(box) + 1, '\0');
  text.resize(GetWindowTextA(box, &text[0], static_cast<int>(text.size())));
  return text;
}

void set_edit_text(TEdit& edit, const std::string& text) {
  SetWindowTextA(static_cast<HWND>(edit.Native), text.c_str());
}

bool open_dialog(std::string& chosen) {
  char path[MAX_PATH] = "";
  if (chosen.size() < sizeof path) std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  // The file need not exist; the read-only box is hidden; the dialog can be resized.
  dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  if (!GetOpenFileNameA(&dialog)) return false;
  chosen = path;
  return true;
}

void message_box(const std::string& caption, const std::string& text, BoxIcon icon) {
  // Without an owner the box is centred on the screen; task-modal keeps the window
  // from taking input meanwhile.
  MessageBoxA(nullptr, text.c_str(), caption.c_str(),
              MB_OK | MB_TASKMODAL | (icon == BoxIcon::kError ? MB_ICONERROR : 0));
}

}  // namespace vcl::backend
