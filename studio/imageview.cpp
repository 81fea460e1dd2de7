// The image view: the current project's rendering, centred or scrollable, on its background colour.
#include "studio/imageview.h"
#include "studio/connect.h"

#include "mathext/vector.h"
#include "platform/pixmap.h"
#include "renderer/camera.h"
#include "studio/project.h"

#include <wx/dcclient.h>

namespace kelvra::studio {

namespace {

const wxColour EMPTY_COLOUR(237, 237, 237); // "#EDEDED"

// A virtual size of 1 x 1 at one pixel a unit: no scrollbar shows.
void ClearScrollbars(wxScrolledWindow& view) {
  view.SetScrollbars(1, 1, 1, 1, 0, 0, false);
}

// One background channel of 0..255 as a colour byte; values outside are clamped.
unsigned char ColourChannel(float value) {
  const std::int32_t channel = mathext::Int(value);
  return static_cast<unsigned char>(channel < 0 ? 0 : (channel > 255 ? 255 : channel));
}

} // namespace

wxPoint ImageOrigin(const wxSize& client, const wxSize& bitmap) {
  const int x = bitmap.GetWidth() < client.GetWidth() ? (client.GetWidth() - bitmap.GetWidth()) / 2 : 0;
  const int y = bitmap.GetHeight() < client.GetHeight() ? (client.GetHeight() - bitmap.GetHeight()) / 2 : 0;
  return {x, y};
}

TScrolledImageWindow::TScrolledImageWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                           const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style) {
  OnInit();
}

int TScrolledImageWindow::OnInit() {
  ConnectEvent(*this, wxEVT_PAINT, &OnPaint, VIEW_ID);
  return 0;
}

int TScrolledImageWindow::SetProject(TProject* project) {
  if (project == nullptr) {
    Image = wxNullBitmap;
    SetBackgroundColour(EMPTY_COLOUR);
    ClearScrollbars(*this);
    Refresh();
    Update();
    return 0;
  }
  Image = project->GetBitmap();
  const auto pixels = project->GetImage();
  if (Image.IsOk() && pixels) {
    SetScrollbars(1, 1, pixels->Width(), pixels->Height(), 0, 0, false);
  } else {
    Image = wxNullBitmap;
    ClearScrollbars(*this);
  }
  Scroll(1, 1);
  const mathext::TVector background =
      project->Camera->BackgroundColor ? *project->Camera->BackgroundColor : mathext::TVector{};
  SetBackgroundColour(
      wxColour(ColourChannel(background.X), ColourChannel(background.Y), ColourChannel(background.Z), 255));
  Refresh();
  Update();
  return 0;
}

int TScrolledImageWindow::OnPaint(TScrolledImageWindow& view, wxPaintEvent& /*event*/) {
  wxPaintDC dc(&view);
  if (view.Image.IsOk()) {
    view.DoPrepareDC(dc);
    const wxPoint origin = ImageOrigin(view.GetClientSize(), view.Image.GetSize());
    dc.DrawBitmap(view.Image, origin.x, origin.y, false);
  }
  return 0;
}

} // namespace kelvra::studio
