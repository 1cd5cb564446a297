// The Win32 backend: native controls through the ANSI functions, which take the code
// page 932 texts and file names of a Japanese Windows as they are.
// Ours first: windows.h defines some of the library's names as macros.
#include "vcl/backend.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vcl/layout.h"

namespace vcl::backend {
namespace {

constexpr char kWindowClass[] = "VclForm";

// Control ids start above the dialog manager's IDOK (1) and IDCANCEL (2), which Enter
// and Escape send: no control can be taken for the form's default or cancel button.
constexpr int kFirstControlId = 100;

// The icon resource the program carries (knitbox.exe's own); without one, Windows'
// default.
constexpr WORD kProgramIcon = 1;

// How many message boxes and file dialogs are up: while any is, the form takes no drop.
int modal_depth = 0;

// Set by a task's thread to wake the window's thread from wait_events.
HANDLE wake_event = nullptr;

struct FormState {
  TForm* form = nullptr;
  HWND window = nullptr;
  HBRUSH background = nullptr;
  std::vector<HFONT> fonts;
  std::vector<TControl*> controls;  // by control id - kFirstControlId
  HWND focus = nullptr;             // the control to give the focus back to
};

// The form's push button that has the focus, or nullptr.
TButton* focused_button(FormState& state) {
  HWND focus = GetFocus();
  for (TControl* c : state.controls)
    if (c->Native == focus) return dynamic_cast<TButton*>(c);
  return nullptr;
}

// The user's input, which a busy application drops.
bool is_input(const MSG& m) {
  return (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
         (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
         (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK);
}

// The input a busy application still takes: the ways to stop its task. The title
// bar's close box and Alt+F4 end in WM_CLOSE, and a click on EXIT in its BN_CLICKED,
// which ask the task to stop; Escape asks it here.
bool stops_the_task(const MSG& m) {
  if (m.message == WM_NCLBUTTONDOWN || m.message == WM_NCLBUTTONUP) return m.wParam == HTCLOSE;
  if (m.message == WM_SYSKEYDOWN || m.message == WM_SYSKEYUP) return m.wParam == VK_F4;
  TForm* form = Application->MainForm;
  FormState* state = form ? static_cast<FormState*>(form->Native) : nullptr;
  if (!state || GetAncestor(m.hwnd, GA_ROOT) != state->window) return false;
  if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
    form->EscapePressed();
    return false;
  }
  if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) {
    for (TControl* c : state->controls)
      if (c->Native == m.hwnd)
        if (auto* button = dynamic_cast<TButton*>(c)) return button->StopsTaskAndCloses;
  }
  return false;
}

// Japanese sans-serif faces that can stand in for the designer's, best first; then
// the system's own sans-serif.
const char* const kStandIns[] = {"MS PGothic",       "Meiryo",       "Yu Gothic", "IPAPGothic",
                                 "Noto Sans CJK JP", "MS Shell Dlg", "Tahoma"};

struct Found {
  bool any = false;
  bool bold = false;  // a style of its own at bold weight
};

int CALLBACK note_found(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM to) {
  auto* found = reinterpret_cast<Found*>(to);
  found->any = true;
  if (font->lfWeight >= FW_BOLD) found->bold = true;
  return 1;
}

Found look_up(const char* face, BYTE charset) {
  LOGFONTA query = {};
  query.lfCharSet = charset;
  lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
  Found found;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExA(dc, &query, note_found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

bool installed(const char* face, BYTE charset) { return look_up(face, charset).any; }

// The designer's face where installed, else the first stand-in that is; its height
// scaled to the screen's density.
HFONT make_font(const TFont& font, int dpi, bool bold_face_first = true) {
  const char* face = font.Name;
  BYTE charset = static_cast<BYTE>(font.Charset);
  if (!installed(face, charset)) {
    // A bold caption wants a stand-in with a bold style of its own: not every system
    // (wine among them) makes a regular one bold, and the caption would lose its weight.
    // An edit box's text must fit its height first, which such a face may not.
    face = "";
    for (bool need_bold : {font.Bold && bold_face_first, false}) {
      for (const char* candidate : kStandIns) {
        const Found found = look_up(candidate, DEFAULT_CHARSET);
        if (found.any && (found.bold || !need_bold)) {
          face = candidate;
          break;
        }
      }
      if (*face) break;
    }
    charset = DEFAULT_CHARSET;
  }
  return CreateFontA(ScaleToDpi(font.Height, dpi), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                     FALSE, FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

LRESULT CALLBACK form_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* state = reinterpret_cast<FormState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (state && HIWORD(w) == BN_CLICKED) {
        const int index = LOWORD(w) - kFirstControlId;
        if (index >= 0 && index < static_cast<int>(state->controls.size()))
          if (auto* button = dynamic_cast<TButton*>(state->controls[index])) button->Click();
        return 0;
      }
      break;
    case WM_NEXTDLGCTL: {  // Tab and Shift+Tab, from IsDialogMessage
      HWND next =
          LOWORD(l) ? reinterpret_cast<HWND>(w) : GetNextDlgTabItem(window, GetFocus(), w != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case WM_ACTIVATE:  // the focus leaves with the window and comes back to its control
      if (state) {
        if (LOWORD(w) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && IsChild(window, focus)) state->focus = focus;
        } else if (state->focus) {
          SetFocus(state->focus);
        }
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (Application->Busy()) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:  // the close box, Alt+F4, the system menu's Close
      if (state && state->form) {
        state->form->CloseRequested();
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
    case WM_DROPFILES: {  // a file dropped on the window: the first, if several
      auto drop = reinterpret_cast<HDROP>(w);
      std::string path(DragQueryFileA(drop, 0, nullptr, 0) + 1, '\0');
      path.resize(DragQueryFileA(drop, 0, &path[0], static_cast<UINT>(path.size())));
      DragFinish(drop);
      // Behind a message box or a dialog a drop is no choice the user could see made.
      if (state && !path.empty() && modal_depth == 0) state->form->FileDropped(path);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

FormState* state_of(TForm& form) { return static_cast<FormState*>(form.Native); }

// The main form's window while it shows, or nullptr.
HWND shown_form() {
  if (TForm* form = Application->MainForm)
    if (FormState* state = state_of(*form))
      if (IsWindow(state->window) && IsWindowVisible(state->window)) return state->window;
  return nullptr;
}

// While a message box or a dialog is up, the form refuses drops: the desktop shows the
// file as not taken.
class ModalScope {
 public:
  ModalScope() : form_(shown_form()) {
    if (modal_depth++ == 0 && form_) DragAcceptFiles(form_, FALSE);
  }
  ~ModalScope() {
    if (--modal_depth == 0 && form_ && IsWindow(form_)) DragAcceptFiles(form_, TRUE);
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  HWND form_;
};

// The screen's density: the system's setting, which a program declared aware of it in
// its manifest is told as it is (others are told 96 and drawn enlarged, blurred).
int screen_dpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

void initialize() {
  wake_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = form_procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  // The program's icon in the title bar and the task bar, at the sizes they take.
  wc.hIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kProgramIcon), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           LR_DEFAULTCOLOR));
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(kProgramIcon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  RegisterClassExA(&wc);
}

void create_window(TForm& form) {
  const FormResource& r = form.Resource;
  auto* state = new FormState;
  state->form = &form;
  form.Native = state;
  state->background = CreateSolidBrush(r.color);  // TColor and COLORREF share 0xBBGGRR
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // The designer's pixels are at 96 dpi; on a denser screen every size and position
  // in the form grows with it. The form stays where it was laid out.
  const int dpi = screen_dpi();
  const auto scaled = [dpi](int designer_pixels) { return ScaleToDpi(designer_pixels, dpi); };
  // Where the designer put it, unless the scaled form would pass the work area's edge:
  // then moved inside.
  RECT area;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0))
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const int left = FitOnScreen(r.left, scaled(r.width), area.left, area.right - area.left);
  const int top = FitOnScreen(r.top, scaled(r.height), area.top, area.bottom - area.top);
  // Files dropped on the window are offered to the form (WM_DROPFILES).
  state->window = CreateWindowExA(WS_EX_ACCEPTFILES, kWindowClass, r.caption, WS_OVERLAPPEDWINDOW,
                                  left, top, scaled(r.width), scaled(r.height), nullptr,
                                  nullptr, instance, nullptr);
  SetClassLongPtrA(state->window, GCLP_HBRBACKGROUND,
                   reinterpret_cast<LONG_PTR>(state->background));
  SetWindowLongPtrA(state->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));

  for (TComponent* c : form.Components()) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) continue;
    const ComponentResource& cr = control->Resource;
    HFONT font = make_font(control->Font, dpi, cr.kind != ComponentKind::Edit);
    state->fonts.push_back(font);
    const auto id =
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + state->controls.size()));
    state->controls.push_back(control);
    const char* kind = "STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD extended = 0;
    int width = scaled(cr.width), height = scaled(cr.height), y = scaled(cr.top);
    if (cr.kind == ComponentKind::Button) {
      kind = "BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
    } else if (cr.kind == ComponentKind::Edit) {
      kind = "EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      extended = WS_EX_CLIENTEDGE;
    } else {
      // Labels size themselves to their captions. A stand-in face wider than the
      // designer's is drawn smaller only where the caption would run into the control
      // beside it ("FILE=" into the edit box).
      const int room =
          scaled(label_room(form, *control, r.width - 2 * GetSystemMetrics(SM_CXSIZEFRAME)));
      const auto extent = [&](HFONT f) {
        HDC dc = GetDC(state->window);
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size;
        GetTextExtentPoint32A(dc, cr.caption, static_cast<int>(std::strlen(cr.caption)), &size);
        SelectObject(dc, old);
        ReleaseDC(state->window, dc);
        return size;
      };
      const int designed = std::abs(ScaleToDpi(control->Font.Height, dpi));
      const int fitted = FitFontSize(designed, room, [&](int pixels) {
        TFont smaller = control->Font;
        smaller.Height = -pixels;
        HFONT f = make_font(smaller, kDesignDpi);
        const int w = static_cast<int>(extent(f).cx);
        DeleteObject(f);
        return w;
      });
      if (fitted != designed) {
        TFont smaller = control->Font;
        smaller.Height = -fitted;
        DeleteObject(font);
        font = make_font(smaller, kDesignDpi);
        state->fonts.back() = font;
      }
      const SIZE size = extent(font);
      width = size.cx;
      height = size.cy;
      if (const std::optional<Box> beside = text_box_beside(form, *control))
        y = CentredTop(scaled(beside->top), scaled(beside->height), height);
    }
    HWND child =
        CreateWindowExA(extended, kind, cr.caption ? cr.caption : "", style, scaled(cr.left),
                        y, width, height, state->window, id, instance, nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetWindowLongPtrA(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    control->Native = child;
    if (!state->focus && (style & WS_TABSTOP)) state->focus = child;  // first in tab order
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
  FormState& state = *state_of(main_form);
  HWND window = state.window;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  if (state.focus) SetFocus(state.focus);
  main_form.Shown();
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Enter clicks the focused push button, as Space does; elsewhere it would send
    // IDOK, which no control has. Escape sends IDCANCEL, which none has either.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
      if (TButton* button = focused_button(state)) {
        button->Click();
        continue;
      }
    }
    if (IsDialogMessageA(window, &message)) continue;  // Tab, Space, Escape
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void close(TForm& form) { DestroyWindow(state_of(form)->window); }

void set_caption(TForm& form, const std::string& caption) {
  SetWindowTextA(state_of(form)->window, caption.c_str());
}

void set_busy(TForm&, bool busy) {
  // WM_SETCURSOR keeps it while the pointer moves; this shows it at once.
  SetCursor(LoadCursor(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void process_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {  // for the loop in run, which ends on it
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (Application->Busy() && is_input(message) && !stops_the_task(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void wait_events() {
  // Input already in the queue counts too, not only what came since the last look; a
  // fraction of a second at most, in case a wake went astray.
  MsgWaitForMultipleObjectsEx(wake_event ? 1 : 0, &wake_event, 250, QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
  process_messages();
}

void wake() {
  if (wake_event) SetEvent(wake_event);
}

// Below the window's thread, as a background job is: on a machine whose processors
// the copy keeps busy, the window still gets its turn at once.
void task_started() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

void task_step() {}

std::string edit_text(const TEdit& edit) {
  HWND box = static_cast<HWND>(edit.Native);
  std::string text(GetWindowTextLengthA(box) + 1, '\0');
  text.resize(GetWindowTextA(box, &text[0], static_cast<int>(text.size())));
  return text;
}

void set_edit_text(TEdit& edit, const std::string& text) {
  SetWindowTextA(static_cast<HWND>(edit.Native), text.c_str());
}

namespace {

// A name typed into the Open dialog whose whole path passes MAX_PATH: the dialog's own
// handling of it (wine's FILEDLG95_OnOpen) runs past buffers of that size, so it is
// taken here, before the dialog sees it, and the dialog is closed.
std::string long_choice;
WNDPROC dialog_procedure = nullptr;

LRESULT CALLBACK open_button_watch(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_COMMAND && LOWORD(w) == IDOK) {
    char typed[32768] = "", folder[32768] = "";
    SendMessageA(dialog, CDM_GETSPEC, sizeof typed, reinterpret_cast<LPARAM>(typed));
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    const bool absolute = typed[0] == '\\' || (typed[0] && typed[1] == ':');
    std::string path = absolute ? typed : std::string(folder) + "\\" + typed;
    if (std::strlen(typed) > 0 && path.size() >= MAX_PATH) {
      long_choice = path;
      return CallWindowProcA(dialog_procedure, dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }
  return CallWindowProcA(dialog_procedure, dialog, message, w, l);
}

UINT_PTR CALLBACK open_dialog_hook(HWND child, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    HWND dialog = GetParent(child);
    dialog_procedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(open_button_watch)));
  }
  return 0;
}

}  // namespace

DialogResult open_dialog(std::string& chosen, std::string& reason) {
  const ModalScope modal;
  long_choice.clear();
  // As long as the longest path the system allows: the dialog never runs out of room
  // (a path too long for inputfile is then refused by the form, with its own box).
  std::vector<char> path(32768, '\0');
  if (chosen.size() < path.size()) std::memcpy(path.data(), chosen.c_str(), chosen.size() + 1);
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  // The file need not exist; the read-only box is hidden; the dialog can be resized.
  dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK;
  dialog.lpfnHook = open_dialog_hook;
  if (!GetOpenFileNameA(&dialog)) {
    if (!long_choice.empty()) {
      chosen = long_choice;
      return DialogResult::kOk;
    }
    // No error code: the user cancelled. Otherwise the dialog failed, most often on a
    // preselected path longer than it takes.
    DWORD code = CommDlgExtendedError();
    if (code == 0) return DialogResult::kCancel;
    char text[64];
    std::snprintf(text, sizeof text, "%s (0x%04lX)",
                  code == FNERR_BUFFERTOOSMALL    ? "path too long"
                  : code == FNERR_INVALIDFILENAME ? "invalid file name"
                                                  : "common dialog error",
                  static_cast<unsigned long>(code));
    reason = text;
    return DialogResult::kError;
  }
  chosen = path.data();
  return DialogResult::kOk;
}

namespace {

HHOOK box_hook = nullptr;

// A message box is sized to its text; where the text is narrower than the caption
// ("txt" under "knitbox"), wine cuts the caption short ("kn...x"). As the box is
// activated, it is widened to show its caption whole, and its button centred again.
LRESULT CALLBACK widen_to_caption(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(w);
    char kind[16] = {};
    GetClassNameA(box, kind, sizeof kind);
    if (std::strcmp(kind, "#32770") == 0) {
      char caption[256];
      const int length = GetWindowTextA(box, caption, sizeof caption);
      NONCLIENTMETRICSA metrics = {};
      metrics.cbSize = sizeof metrics;
      SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
      HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
      HDC dc = GetDC(box);
      HGDIOBJ old = SelectObject(dc, font);
      SIZE text = {};
      GetTextExtentPoint32A(dc, caption, length, &text);
      SelectObject(dc, old);
      ReleaseDC(box, dc);
      DeleteObject(font);
      // The caption beside the icon and the title bar's buttons (a window manager may
      // draw three), within the frame.
      const int needed = text.cx + 5 * GetSystemMetrics(SM_CXSIZE) +
                         4 * GetSystemMetrics(SM_CXFRAME) + 2 * GetSystemMetrics(SM_CXSMICON);
      RECT outer;
      GetWindowRect(box, &outer);
      const int width = outer.right - outer.left;
      if (width < needed) {
        SetWindowPos(box, nullptr, outer.left - (needed - width) / 2, outer.top, needed,
                     outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (HWND ok = GetDlgItem(box, IDOK)) {
          RECT button, client;
          GetWindowRect(ok, &button);
          MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
          GetClientRect(box, &client);
          SetWindowPos(ok, nullptr, (client.right - (button.right - button.left)) / 2, button.top,
                       0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
    }
  }
  return CallNextHookEx(box_hook, code, w, l);
}

}  // namespace

void message_box(const std::string& caption, const std::string& text, BoxIcon icon) {
  // Owned by the main form, the box stays in front of it, and the form takes no input
  // until it is dismissed. Before the form exists (or after it is gone) the box has
  // no owner, and task-modal keeps any other window of ours from taking input.
  const ModalScope modal;
  HWND owner = shown_form();
  box_hook = SetWindowsHookExA(WH_CBT, widen_to_caption, nullptr, GetCurrentThreadId());
  MessageBoxA(
      owner, text.c_str(), caption.c_str(),
      MB_OK | (owner ? MB_APPLMODAL : MB_TASKMODAL) | (icon == BoxIcon::kError ? MB_ICONERROR : 0));
  if (box_hook) UnhookWindowsHookEx(box_hook);
  box_hook = nullptr;
}

}  // namespace vcl::backend
