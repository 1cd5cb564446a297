// The restore window's layout: positions, sizes and fonts in pixels at 96 dots per
// inch, captions and the face name in code page 932.
#include "Unit1.h"

namespace {

using vcl::ComponentKind;

// ＭＳ Ｐゴシック
constexpr char kFace[] = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

const vcl::TFont kTitleFont{kFace, vcl::SHIFTJIS_CHARSET, vcl::clBlue, -27, true};

}  // namespace

const vcl::FormResource TFORM1 = {
    "Form1",
    "Form1",
    245,
    247,
    737,
    239,
    vcl::clBtnFace,
    {kFace, vcl::SHIFTJIS_CHARSET, vcl::clWindowText, -16, true},
    {
        // In creation order, so the tab order runs FILE, EXEC, EXIT, the edit box.
        // name, kind, left, top, width, height, caption, OnClick, font
        {"Label1", ComponentKind::Label, 56, 24, 187, 27, "FILE RESTORE", nullptr, &kTitleFont},
        {"Label2", ComponentKind::Label, 32, 136, 44, 16, "FILE=", nullptr, nullptr},
        {"Label3", ComponentKind::Label, 288, 24, 173, 16, "INPUT ONE OF FILES ", nullptr, nullptr},
        {"Label4", ComponentKind::Label, 288, 48, 320, 16, "WHICH HAS BEEN MADE BY SLICEBOX.EXE",
         nullptr, nullptr},
        {"Button1", ComponentKind::Button, 72, 88, 73, 25, "FILE", "Button1Click", nullptr},
        {"Button2", ComponentKind::Button, 176, 88, 81, 25, "EXEC", "Button2Click", nullptr},
        {"Button3", ComponentKind::Button, 280, 88, 73, 25, "EXIT", "Button3Click", nullptr},
        {"Edit1", ComponentKind::Edit, 80, 136, 601, 24, "", nullptr, nullptr},
        {"OpenDialog1", ComponentKind::OpenDialog, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    },
};
