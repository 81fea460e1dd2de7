// The main window's menu bar: captions, menus and their enabling.
#include "studio/menubar.h"

namespace kelvra::studio {

std::array<wxString, 3> MENU_TITLES;
std::array<wxString, 5> FILE_CAPTIONS;
std::array<wxString, 4> EDIT_CAPTIONS;
std::array<wxString, 2> HELP_CAPTIONS;

// Fills the caption arrays that OnInit and EnableMenus both index, so it must run before either of
// them. FromUTF8 decodes the literals as UTF-8, which keeps characters such as "Ö" and "Ü" intact.
void BuildCaptions() {
  MENU_TITLES = {wxString::FromUTF8("&Datei"), wxString::FromUTF8("&Bearbeiten"),
                 wxString::FromUTF8("&Hilfe")};
  // The text after the tab becomes the item's accelerator, so "Speichern unter..." gets none.
  // Array positions must match the CAP_ constants: CAP_SAVE = 2 selects "&Speichern\tCtrl-S".
  FILE_CAPTIONS = {wxString::FromUTF8("&Neu\tCtrl-N"), wxString::FromUTF8("&Öffnen\tCtrl-O"),
                   wxString::FromUTF8("&Speichern\tCtrl-S"), wxString::FromUTF8("Speichern &unter..."),
                   wxString::FromUTF8("&Beenden\tCtrl-Q")};
  EDIT_CAPTIONS = {wxString::FromUTF8("&Fraktal bearbeiten"), wxString::FromUTF8("&Szene bearbeiten"),
                   wxString::FromUTF8("Render&einstellungen"), wxString::FromUTF8("&Rendern!\tCtrl-R")};
  HELP_CAPTIONS = {wxString::FromUTF8("&Hilfe\tF1"), wxString::FromUTF8("&Über")};
}

TCustomMenuBar::TCustomMenuBar(long style) : wxMenuBar(style) {}

// Item and separator order fixes the positions that callers look up, for example the separator at
// position 4 of the File menu. Returns 0 on every path.
int TCustomMenuBar::OnInit() {
  FileMenu = new wxMenu(wxString(), 0);
  FileMenu->Append(wxID_NEW, FILE_CAPTIONS[CAP_NEW], wxString(), wxITEM_NORMAL);
  FileMenu->Append(wxID_OPEN, FILE_CAPTIONS[CAP_OPEN], wxString(), wxITEM_NORMAL);
  FileMenu->Append(wxID_SAVE, FILE_CAPTIONS[CAP_SAVE], wxString(), wxITEM_NORMAL);
  FileMenu->Append(wxID_SAVEAS, FILE_CAPTIONS[CAP_SAVEAS], wxString(), wxITEM_NORMAL);
  FileMenu->AppendSeparator();
  FileMenu->Append(wxID_CLOSE, FILE_CAPTIONS[CAP_CLOSE], wxString(), wxITEM_NORMAL);

  EditMenu = new wxMenu(wxString(), 0);
  EditMenu->Append(ID_EDIT_FRACTAL, EDIT_CAPTIONS[CAP_EDIT_FRACTAL], wxString(), wxITEM_NORMAL);
  EditMenu->Append(ID_EDIT_SCENE, EDIT_CAPTIONS[CAP_EDIT_SCENE], wxString(), wxITEM_NORMAL);
  EditMenu->Append(ID_EDIT_RENDER, EDIT_CAPTIONS[CAP_EDIT_RENDERER], wxString(), wxITEM_NORMAL);
  EditMenu->AppendSeparator();
  EditMenu->Append(ID_RENDER, EDIT_CAPTIONS[CAP_RENDER], wxString(), wxITEM_NORMAL);

  HelpMenu = new wxMenu(wxString(), 0);
  HelpMenu->Append(wxID_HELP, HELP_CAPTIONS[CAP_HELP], wxString(), wxITEM_NORMAL);
  HelpMenu->AppendSeparator();
  HelpMenu->Append(ID_ABOUT, HELP_CAPTIONS[CAP_ABOUT], wxString(), wxITEM_NORMAL);

  // Append order gives the positions 0, 1 and 2, matching FILE, EDIT and HELP, so
  // IsEnabledTop(EDIT) addresses the Edit menu.
  Append(FileMenu, MENU_TITLES[FILE]);
  Append(EditMenu, MENU_TITLES[EDIT]);
  Append(HelpMenu, MENU_TITLES[HELP]);
  return 0;
}

// Any non-zero on enables, so on = 2 behaves like 1. New, Open, Beenden and the Help menu are
// never touched.
int TCustomMenuBar::EnableMenus(int on) {
  // Lookups by label, as shown without mnemonic marks and accelerator.
  const bool enable = on != 0;
  const int editPosition = FindMenu(MENU_TITLES[EDIT]);
  // When no title matches, the top-level state stays as it is instead of calling EnableTop with
  // wxNOT_FOUND.
  if (editPosition != wxNOT_FOUND) {
    EnableTop(editPosition, enable);
  }
  for (const int caption : {CAP_SAVE, CAP_SAVEAS}) {
    // Returns the command id of the matching label, e.g. wxID_SAVE for the Speichern caption. An
    // item that is not found is skipped.
    const int id = FileMenu->FindItem(FILE_CAPTIONS[caption]);
    if (id != wxNOT_FOUND) {
      FileMenu->Enable(id, enable);
    }
  }
  return 0;
}

} // namespace kelvra::studio
