// The main window's menu bar: the File, Edit and Help menus and their captions.
#pragma once

#include <array>
#include <wx/menu.h>
#include <wx/string.h>

namespace kelvra::studio {

// Menu captions; "&" marks the mnemonic, the text after the tab is the accelerator.
// Indexed by the constants of TCustomMenuBar; filled by BuildCaptions.
extern std::array<wxString, 3> MENU_TITLES;
extern std::array<wxString, 5> FILE_CAPTIONS;
extern std::array<wxString, 4> EDIT_CAPTIONS;
extern std::array<wxString, 2> HELP_CAPTIONS;

// Fills the four caption arrays; run once at program start, before the menu bar is built.
void BuildCaptions();

class TCustomMenuBar : public wxMenuBar {
public:
  // Indices into MENU_TITLES.
  static constexpr int FILE = 0;
  static constexpr int EDIT = 1;
  static constexpr int HELP = 2;
  // Indices into FILE_CAPTIONS.
  static constexpr int CAP_NEW = 0;
  static constexpr int CAP_OPEN = 1;
  static constexpr int CAP_SAVE = 2;
  static constexpr int CAP_SAVEAS = 3;
  static constexpr int CAP_CLOSE = 4;
  // Indices into EDIT_CAPTIONS.
  static constexpr int CAP_EDIT_FRACTAL = 0;
  static constexpr int CAP_EDIT_SCENE = 1;
  static constexpr int CAP_EDIT_RENDERER = 2;
  static constexpr int CAP_RENDER = 3;
  // Indices into HELP_CAPTIONS.
  static constexpr int CAP_HELP = 0;
  static constexpr int CAP_ABOUT = 1;

  // Command ids of the items that have no stock id.
  static constexpr int ID_EDIT_FRACTAL = 100;
  static constexpr int ID_EDIT_SCENE = 101;
  static constexpr int ID_EDIT_RENDER = 102;
  static constexpr int ID_ABOUT = 103;
  static constexpr int ID_RENDER = 104;

  // The menus belong to the bar once appended; these only refer to them.
  wxMenu* FileMenu = nullptr;
  wxMenu* EditMenu = nullptr;
  wxMenu* HelpMenu = nullptr;

  explicit TCustomMenuBar(long style);

  // Builds the three menus and appends them to the bar.
  int OnInit();
  // Enables (on non-zero) or disables what needs a current project: the Edit menu, Save, Save as.
  int EnableMenus(int on);
};

} // namespace kelvra::studio
