// TProject: one fractal project of the studio, with its camera, fractal, rendering and project file.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

class wxListCtrl;

namespace kelvra::platform {
class TPixmap;
}
namespace kelvra::renderer {
class TCamera;
class TJuliaSet;
} // namespace kelvra::renderer

namespace kelvra::studio {

class TProgressWindow;

// How a project reaches the main window. The main window installs these when it is built; while a
// hook is unset (tests, or before the main window exists) the project does without it.
struct TProjectHooks {
  // The project list whose row texts MarkChanged and MarkUnchanged change; nullptr: none.
  std::function<wxListCtrl*()> ProjectList;
  // The progress window of the render that runs now; nullptr: none, and the render goes on.
  std::function<TProgressWindow*()> ProgressWindow;
  // Shows a failure text to the user. Unset: a message box while a wx application runs. Tests
  // install a function of their own here, so that no modal box waits for a click.
  std::function<void(const wxString& text)> ShowError;
};

// The one set of hooks of the program.
TProjectHooks& ProjectHooks();

class TProject {
public:
  virtual ~TProject();

  wxString Name;
  wxString Path;
  int OutputWidth = 0;
  int OutputHeight = 0;
  std::shared_ptr<renderer::TCamera> Camera;
  std::shared_ptr<renderer::TJuliaSet> Fractal;
  // The last rendering, four bytes a pixel: red, green, blue, alpha. Null until a render or a load
  // that finds a rendering.
  std::shared_ptr<platform::TPixmap> Image;
  // What the image view draws: Image as it stood when the last render ended or the rendering was
  // loaded (the same pixels, not a copy). The view turns only the part it shows into toolkit
  // bitmaps, so no toolkit bitmap or display resource of the image's size is made. Null while
  // there is none.
  std::shared_ptr<const platform::TPixmap> Bitmap;
  // 1 while the project has unsaved changes.
  int Changed = 0;

  virtual int SetName(const wxString& name);
  virtual int SetPath(const wxString& path);
  // The standard scene: 320 x 240, camera at (0, 0, -8), light at (5, 3, -5), black background,
  // no shadows or antialiasing, the fractal turned by (30, 40, 0), colour (154, 204, 255),
  // exponent 10, highlight 0.45, 8 iterations, epsilon 0.003, C = 0.
  virtual int SetStandardValues();
  virtual wxString GetName() const;
  virtual std::shared_ptr<platform::TPixmap> GetImage() const;
  virtual std::shared_ptr<const platform::TPixmap> GetBitmap() const;
  // Sets Changed and turns the list row that reads Name into Name + "*".
  virtual int MarkChanged();
  // When Changed: clears it and turns the row Name + "*" back into Name.
  virtual int MarkUnchanged();
  // The largest image a render accepts: 16384 pixels a side and 16384 x 16384 pixels.
  static constexpr int MAX_RENDER_SIDE = 16384;
  static constexpr long long MAX_RENDER_PIXELS = 16384LL * 16384;
  // Renders OutputWidth x OutputHeight into a new Image with RenderFeedback every interval ms, then
  // makes it the Bitmap (also after an abort). Returns 0; -1, with a message and the old image
  // kept, when the size is below 1 x 1, has a side above MAX_RENDER_SIDE, is above
  // MAX_RENDER_PIXELS or is too large to hold.
  virtual int Render(int interval);
  // A random colour (channels 64..255) and a random constant C (components -1.00..0.99).
  virtual int RandomizeFractal();
  // Writes the record to Path and then, when there is an image, the rendering "Renderings/" + Name +
  // ".png", each replaced as TReplacement does: by a new file moved over it where that keeps the file
  // as it was, else in place. The record is replaced first. Returns 0; on failure -1 after the
  // message "Could not write file '<Name>': <reason>", the reason the system's own for the call that
  // failed: the caller keeps the project marked as changed. A record that cannot be replaced leaves
  // the old record and the old PNG as they were (a record written in place may be left incomplete);
  // a PNG that cannot fails the save after the record is in place, and leaves the old PNG as it was
  // unless it was being written in place.
  virtual int SaveToFile();
  // Reads the record from Path and the rendering "Renderings/" + Name + ".png" when one can be
  // read (one with a side above MAX_RENDER_SIDE cannot). Returns 0; on failure -1 after the message
  // "Could not read file '<Name>': <reason>", with the project left as it was: the caller drops it.
  virtual int LoadFromFile();

  // A new project with a new fractal and a new camera (angle of view 60) linked to it; size 0 x 0.
  static std::unique_ptr<TProject> Create(const wxString& name);
  // The render feedback: moves the progress gauge to percent, lets the toolkit run pending events
  // and returns the progress window's ContinueRender (1 without a progress window).
  static int RenderFeedback(int percent);
  // One random component of C: k / 100 for a whole k from -100 to 99.
  static float FractalRand();

protected:
  TProject() = default;
};

} // namespace kelvra::studio
