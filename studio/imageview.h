// The image view: the current project's rendering, centred or scrollable, on its background colour.
#pragma once

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

namespace kelvra::studio {

class TProject;

class TScrolledImageWindow : public wxScrolledWindow {
public:
  static constexpr wxWindowID VIEW_ID = 200;

  // The bitmap shown (a shared toolkit bitmap, the project holds the same); null when none.
  wxBitmap Image;

  // Creates the window and runs OnInit once.
  TScrolledImageWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

  int OnInit();
  // Shows the project's bitmap, or the empty state for null.
  int SetProject(TProject* project);
  static int OnPaint(TScrolledImageWindow& view, wxPaintEvent& event);
};

// Where a bitmap of the given size stands in a client area: centred on each axis where it is
// smaller, else at 0. The remainder of the halving is dropped.
wxPoint ImageOrigin(const wxSize& client, const wxSize& bitmap);

} // namespace kelvra::studio
