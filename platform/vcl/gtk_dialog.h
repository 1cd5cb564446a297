// The desktop's GTK Open dialog, where the desktop has GTK and the user's FLTK options
// allow it (FLTK's own chooser otherwise).
#pragma once

#include <string>

#include "vcl/backend.h"
#include "vcl/layout.h"

namespace vcl::backend {

bool gtk_dialog_available();

// Opens in start's folder with start's file selected; chosen gets the confirmed path.
DialogResult gtk_open_dialog(const DialogStart& start, std::string& chosen);

// Brings the dialog, while it is up, to the front with the keyboard focus; false when
// none is up.
bool present_open_dialog();

}  // namespace vcl::backend
