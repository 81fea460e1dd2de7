// The image view: the current project's rendering, centred or scrollable, on its background colour.
#include "studio/imageview.h"
#include "studio/connect.h"

#include "mathext/vector.h"
#include "platform/pixmap.h"
#include "renderer/camera.h"
#include "studio/project.h"

#include <wx/dcclient.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cstdint>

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

// Copies the pixels of part (in the image's coordinates) into the top left corner of the bitmap,
// which is at least as large: red, green, blue and alpha as they are.
void CopyPart(const platform::TPixmap& image, const wxRect& part, wxBitmap& bitmap) {
  wxAlphaPixelData data(bitmap, wxRect(part.GetSize()));
  if (!data) {
    return;
  }
  wxAlphaPixelData::Iterator row(data);
  for (int y = 0; y < part.height; ++y) {
    const std::uint8_t* source = image.Data() + image.Pitch() * static_cast<std::size_t>(part.y + y) +
                                 static_cast<std::size_t>(part.x) * 4;
    wxAlphaPixelData::Iterator pixel = row;
    for (int x = 0; x < part.width; ++x, ++pixel, source += 4) {
      pixel.Red() = source[0];
      pixel.Green() = source[1];
      pixel.Blue() = source[2];
      pixel.Alpha() = source[3];
    }
    row.OffsetY(data, 1);
  }
}

} // namespace

wxPoint ImageOrigin(const wxSize& client, const wxSize& bitmap) {
  const int x = bitmap.GetWidth() < client.GetWidth() ? (client.GetWidth() - bitmap.GetWidth()) / 2 : 0;
  const int y = bitmap.GetHeight() < client.GetHeight() ? (client.GetHeight() - bitmap.GetHeight()) / 2 : 0;
  return {x, y};
}

wxRect ExposedPart(const wxRect& exposed, const wxPoint& origin, const wxSize& image) {
  const int left = std::max(exposed.x - origin.x, 0);
  const int top = std::max(exposed.y - origin.y, 0);
  const int right = std::min(exposed.x + exposed.width - origin.x, image.GetWidth());
  const int bottom = std::min(exposed.y + exposed.height - origin.y, image.GetHeight());
  if (right <= left || bottom <= top) {
    return {};
  }
  return {left, top, right - left, bottom - top};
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
    Image = nullptr;
    SetBackgroundColour(EMPTY_COLOUR);
    ClearScrollbars(*this);
    Refresh();
    Update();
    return 0;
  }
  // The scroll area is that of the pixels shown: while a render runs, the project's image is the
  // new buffer being filled, of the new size, and the bitmap is still the last rendering.
  Image = project->GetBitmap();
  if (Image) {
    SetScrollbars(1, 1, Image->Width(), Image->Height(), 0, 0, false);
  } else {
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
  if (view.Image) {
    view.DoPrepareDC(dc);
    const platform::TPixmap& image = *view.Image;
    const wxSize client = view.GetClientSize();
    const wxPoint origin = ImageOrigin(client, wxSize(image.Width(), image.Height()));
    // The exposed part of the client area, in the unscrolled coordinates that drawing uses now.
    wxRect exposed = view.GetUpdateRegion().GetBox().Intersect(wxRect(client));
    exposed.SetPosition(view.CalcUnscrolledPosition(exposed.GetPosition()));
    const wxRect part = ExposedPart(exposed, origin, wxSize(image.Width(), image.Height()));
    if (!part.IsEmpty()) {
      // One buffer serves every paint; it grows to the largest part asked for, which the client
      // area bounds, and what it holds beyond this part is clipped away.
      const wxSize held = view.PaintBuffer.IsOk() ? view.PaintBuffer.GetSize() : wxSize(0, 0);
      if (held.x < part.width || held.y < part.height) {
        view.PaintBuffer = wxBitmap(std::max(held.x, part.width), std::max(held.y, part.height), 32);
      }
      CopyPart(image, part, view.PaintBuffer);
      const wxPoint at = origin + part.GetPosition();
      dc.SetClippingRegion(wxRect(at, part.GetSize()));
      dc.DrawBitmap(view.PaintBuffer, at.x, at.y, false);
      dc.DestroyClippingRegion();
    }
  }
  return 0;
}

} // namespace kelvra::studio
