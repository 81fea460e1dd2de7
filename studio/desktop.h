// Desktop services the studio's commands ask for; the GUI tests replace them with scripted ones.
#pragma once

#include <functional>
#include <wx/string.h>

class wxWindow;

namespace kelvra::studio {

struct TDesktop {
  // The file selector: message, default folder, default file name, wildcard, flags, parent;
  // returns the chosen path or an empty text when cancelled.
  std::function<wxString(const wxString&, const wxString&, const wxString&, const wxString&, int, wxWindow*)>
      SelectFile;
  // Opens a document with the system's default handler; calls failed, at once or later from the event
  // loop, when no handler could open it.
  std::function<void(const wxString& path, std::function<void()> failed)> OpenDocument;
  // Ends the program at once with the exit code, closing no window.
  std::function<void(int)> EndProgram;
};

// The services in use; starts with the real ones.
TDesktop& Desktop();

} // namespace kelvra::studio
