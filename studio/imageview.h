// The image view: the current project's rendering, centred or scrollable, on its background colour.
#pragma once

#include <wx/bitmap.h>
#include <wx/scrolwin.h>

#include <memory>

namespace kelvra::platform {
class TPixmap;
}

namespace kelvra::studio {

class TProject;

class TScrolledImageWindow : public wxScrolledWindow {
public:
  static constexpr wxWindowID VIEW_ID = 200;

  // The rendering shown (shared with the project that holds it as its bitmap); null when none.
  // Each paint turns only the part that the view shows into a toolkit bitmap, so no display
  // resource grows with the rendering.
  std::shared_ptr<const platform::TPixmap> Image;

  // Creates the window and runs OnInit once.
  TScrolledImageWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

  int OnInit();
  // Shows the project's bitmap, or the empty state for null.
  int SetProject(TProject* project);
  static int OnPaint(TScrolledImageWindow& view, wxPaintEvent& event);

private:
  // The pixels of one paint, kept for the next: at most the size of the client area.
  wxBitmap PaintBuffer;
};

// Where a bitmap of the given size stands in a client area: centred on each axis where it is
// smaller, else at 0. The remainder of the halving is dropped.
wxPoint ImageOrigin(const wxSize& client, const wxSize& bitmap);

// The part of an image standing at origin (in the view's unscrolled coordinates) that the area
// exposed covers, in the image's own pixel coordinates; empty when they do not meet.
wxRect ExposedPart(const wxRect& exposed, const wxPoint& origin, const wxSize& image);

} // namespace kelvra::studio
