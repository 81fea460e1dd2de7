// The real desktop services: the toolkit's file selector, the freedesktop document opener, the process exit.
#include "studio/desktop.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/process.h>
#include <wx/utils.h>

namespace kelvra::studio {

namespace {

// The opener's process; reports a failed open once the opener has ended. The toolkit hands it to
// OnTerminate when the process ends, and it deletes itself there, as wxProcess callbacks do.
class TOpenerProcess : public wxProcess {
public:
  explicit TOpenerProcess(std::function<void()> failed) : Failed(std::move(failed)) {}

  void OnTerminate(int /*pid*/, int status) override {
    const std::function<void()> failed = std::move(Failed);
    delete this;
    if (status != 0) {
      failed();
    }
  }

private:
  std::function<void()> Failed;
};

// Opens the document with xdg-open, which hands it to the desktop's viewer and tells by its exit code
// whether one took it; without xdg-open the toolkit's own launcher decides at once.
void OpenWithDefaultHandler(const wxString& path, std::function<void()> failed) {
  wxString opener;
  wxString searchPath;
  if (!wxGetEnv("PATH", &searchPath) || !wxFindFileInPath(&opener, searchPath, "xdg-open")) {
    if (!wxLaunchDefaultApplication(path)) {
      failed();
    }
    return;
  }
  const wxScopedCharBuffer openerText = opener.fn_str();
  const wxScopedCharBuffer pathText = path.fn_str();
  const char* const command[] = {openerText.data(), pathText.data(), nullptr};
  auto process = std::make_unique<TOpenerProcess>(failed);
  if (wxExecute(command, wxEXEC_ASYNC, process.get()) == 0) {
    failed();
    return;
  }
  // Started: the process object deletes itself when the opener ends.
  process.release();
}

} // namespace

TDesktop& Desktop() {
  static TDesktop desktop{[](const wxString& message, const wxString& folder, const wxString& name,
                             const wxString& wildcard, int flags, wxWindow* parent) {
                            return wxFileSelector(message, folder, name, wxString(), wildcard, flags, parent);
                          },
                          OpenWithDefaultHandler,
                          [](int code) {
                            std::fflush(nullptr);
                            std::_Exit(code);
                          }};
  return desktop;
}

} // namespace kelvra::studio
