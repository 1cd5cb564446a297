// Sets the user's FLTK preference that makes file dialogs FLTK's own chooser, which
// synthetic keys can drive, instead of the desktop's. Writes under $HOME.
#include <FL/Fl_Preferences.H>

int main() {
  Fl_Preferences user(Fl_Preferences::USER, "fltk.org", "fltk");
  Fl_Preferences options(user, "options");
  options.set("FNFCUsesGTK", 0);
  user.flush();
  return 0;
}
