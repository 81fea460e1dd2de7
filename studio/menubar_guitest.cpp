// The menu bar: titles, captions, shortcut keys and what a missing current project disables.
#include "studio/testing/mainwindow_fixture.h"

namespace kelvra::studio::testing {
namespace {

// Start's menu bar must hold exactly three menus in File, Edit, Help order, each title keeping its
// "&" mnemonic mark.
TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcutKeys) {
  TMainWindow& window = Start();
  TCustomMenuBar& bar = *window.MenuBar;
  ASSERT_EQ(bar.GetMenuCount(), 3U);
  EXPECT_EQ(bar.GetMenuLabel(0), "&Datei");
  EXPECT_EQ(bar.GetMenuLabel(1), "&Bearbeiten");
  EXPECT_EQ(bar.GetMenuLabel(2), "&Hilfe");

  // One expected item: the label without its accelerator, then the modifier flags and key code. A
  // Key of 0 means the item must have no accelerator.
  struct Item {
    int Id;
    const char* Label;
    int Flags;
    int Key;
  };
  const Item items[] = {
      {wxID_NEW, "&Neu", wxACCEL_CTRL, 'N'},
      {wxID_OPEN, "&Öffnen", wxACCEL_CTRL, 'O'},
      {wxID_SAVE, "&Speichern", wxACCEL_CTRL, 'S'},
      {wxID_SAVEAS, "Speichern &unter...", 0, 0},
      {wxID_CLOSE, "&Beenden", wxACCEL_CTRL, 'Q'},
      {TCustomMenuBar::ID_EDIT_FRACTAL, "&Fraktal bearbeiten", 0, 0},
      {TCustomMenuBar::ID_EDIT_SCENE, "&Szene bearbeiten", 0, 0},
      {TCustomMenuBar::ID_EDIT_RENDER, "Render&einstellungen", 0, 0},
      {TCustomMenuBar::ID_RENDER, "&Rendern!", wxACCEL_CTRL, 'R'},
      {wxID_HELP, "&Hilfe", 0, WXK_F1},
      {TCustomMenuBar::ID_ABOUT, "&Über", 0, 0},
  };
  for (const Item& item : items) {
    const wxMenuItem* const menuItem = bar.FindItem(item.Id);
    ASSERT_NE(menuItem, nullptr) << item.Id;
    // GetItemLabel includes the tab and accelerator, so BeforeFirst('\t') cuts "&Neu\tCtrl-N" down
    // to "&Neu". FromUTF8 makes the literal's "Ö" compare as one character.
    EXPECT_EQ(menuItem->GetItemLabel().BeforeFirst('\t'), wxString::FromUTF8(item.Label));
    // The unique_ptr takes ownership of the accelerator entry that GetAccel returns.
    const std::unique_ptr<wxAcceleratorEntry> accel(menuItem->GetAccel());
    if (item.Key == 0) {
      EXPECT_EQ(accel, nullptr) << item.Label;
    } else {
      ASSERT_NE(accel, nullptr) << item.Label;
      EXPECT_EQ(accel->GetFlags(), item.Flags) << item.Label;
      EXPECT_EQ(accel->GetKeyCode(), item.Key) << item.Label;
    }
  }
  // A separator before Quit, before Render and before About.
  EXPECT_TRUE(window.MenuBar->FileMenu->FindItemByPosition(4)->IsSeparator());
  // Positions count separators too: Fraktal, Szene and Rendereinstellungen fill positions 0 to 2,
  // so 3 is the separator.
  EXPECT_TRUE(window.MenuBar->EditMenu->FindItemByPosition(3)->IsSeparator());
  EXPECT_TRUE(window.MenuBar->HelpMenu->FindItemByPosition(1)->IsSeparator());
}

TEST_F(MainWindowTest, EnableMenusSwitchesTheEditMenuAndTheTwoSaveItemsOnly) {
  TMainWindow& window = Start();
  TCustomMenuBar& bar = *window.MenuBar;
  // The sequence 1, 0, 1 checks disabling and then re-enabling, so a switch that works only one
  // way fails.
  for (const int on : {1, 0, 1}) {
    bar.EnableMenus(on);
    EXPECT_EQ(bar.IsEnabledTop(TCustomMenuBar::EDIT), on != 0);
    EXPECT_EQ(bar.IsEnabled(wxID_SAVE), on != 0);
    EXPECT_EQ(bar.IsEnabled(wxID_SAVEAS), on != 0);
    // These items must stay enabled whatever EnableMenus is given.
    for (const int always :
         std::initializer_list<int>{wxID_NEW, wxID_OPEN, wxID_CLOSE, wxID_HELP, TCustomMenuBar::ID_ABOUT}) {
      EXPECT_TRUE(bar.IsEnabled(always)) << always;
    }
  }
}

} // namespace
} // namespace kelvra::studio::testing
