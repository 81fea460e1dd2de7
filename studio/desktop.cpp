// The real desktop services: the toolkit's file selector and document launcher, the process exit.
#include "studio/desktop.h"

#include <cstdio>
#include <cstdlib>
#include <wx/filedlg.h>
#include <wx/utils.h>

namespace kelvra::studio {

TDesktop& Desktop() {
  static TDesktop desktop{[](const wxString& message, const wxString& folder, const wxString& name,
                             const wxString& wildcard, int flags, wxWindow* parent) {
                            return wxFileSelector(message, folder, name, wxString(), wildcard, flags, parent);
                          },
                          [](const wxString& path) { wxLaunchDefaultApplication(path); },
                          [](int code) {
                            std::fflush(nullptr);
                            std::_Exit(code);
                          }};
  return desktop;
}

} // namespace kelvra::studio
