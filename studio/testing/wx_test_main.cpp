// Entry of the studio's GUI tests: starts a wx application (no event loop of its own), then runs
// the GoogleTest cases inside it. Tests pump events with wxYield where they need to.
#include <gtest/gtest.h>
#include <wx/wx.h>

namespace {

class TTestApp : public wxApp {
public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new TTestApp); // wx owns and deletes the application object
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
