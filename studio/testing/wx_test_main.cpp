// Entry of the studio's GUI tests: starts a wx application (no event loop of its own), then runs
// the GoogleTest cases inside it. Tests pump events with wxYield where they need to.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <cstring>
#include <string>

namespace {

class TTestApp : public wxApp {
public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

// GTK's messages still print; one saying that it could not load an image of its theme (the check marks
// and radio bullets, which need the SVG loader) fails the test that drew it.
GLogWriterOutput ReportThemeImageFailures(GLogLevelFlags level, const GLogField* fields, gsize count,
                                          gpointer data) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "MESSAGE") != 0 || fields[i].value == nullptr) {
      continue;
    }
    const auto* const text = static_cast<const char*>(fields[i].value);
    const std::string message = fields[i].length < 0
                                    ? std::string(text)
                                    : std::string(text, static_cast<std::size_t>(fields[i].length));
    if (message.find("Could not load a pixbuf") != std::string::npos) {
      ADD_FAILURE() << "GTK could not draw an image of its theme: " << message;
    }
  }
  return g_log_writer_default(level, fields, count, data);
}

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  g_log_set_writer_func(ReportThemeImageFailures, nullptr, nullptr);
  wxApp::SetInstance(new TTestApp); // wx owns and deletes the application object
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
