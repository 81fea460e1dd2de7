// TProject: the standard scene, random fractals, rendering, and saving and loading a project.
#include "studio/project.h"
#include "studio/listrow.h"

#include "mathext/vector.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/random.h"
#include "platform/replacement.h"
#include "platform/stream.h"
#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/projectstream.h"
#include "studio/toolwindows.h"

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <new>

namespace kelvra::studio {

namespace {

using mathext::TVector;

// A rendering loads when a render could have made it.
static_assert(TProject::MAX_RENDER_SIDE == platform::TPixmap::MAX_PNG_SIDE);

mathext::PVector Held(const TVector& vector) {
  return std::make_shared<TVector>(vector);
}

// Tells the user about a failure: standard error, and the hook or a message box.
void ReportFailure(const wxString& text) {
  std::cerr << text.utf8_string() << std::endl;
  const TProjectHooks& hooks = ProjectHooks();
  if (hooks.ShowError) {
    hooks.ShowError(text);
  } else if (wxTheApp != nullptr) {
    wxMessageBox(text, "Kelvra Fractal", wxOK | wxICON_ERROR);
  }
}

// The system's reason for the error, or otherwise where no system call failed.
wxString SystemReason(int error, const char* otherwise) {
  return error != 0 ? wxString::FromUTF8(std::strerror(error)) : wxString(otherwise);
}

// Why the last open failed, from errno.
wxString OpenFailureReason() {
  return SystemReason(errno, "the file cannot be opened");
}

// The list row that reads exactly from gets the text to; nothing when there is no such row.
void ChangeRowText(const wxString& from, const wxString& to) {
  const TProjectHooks& hooks = ProjectHooks();
  wxListCtrl* const list = hooks.ProjectList ? hooks.ProjectList() : nullptr;
  if (list == nullptr) {
    return;
  }
  const long row = FindRow(*list, -1, from);
  if (row != -1) {
    list->SetItemText(row, to);
  }
}

TProgressWindow* CurrentProgressWindow() {
  const TProjectHooks& hooks = ProjectHooks();
  return hooks.ProgressWindow ? hooks.ProgressWindow() : nullptr;
}

// The rendering of the project named name: it follows the name, not the project's path.
std::string RenderingPath(const wxString& name) {
  return ("Renderings/" + name + ".png").utf8_string();
}

// The reason of a failed write: the system's own when a system call failed, else the stream's text.
wxString WriteFailureReason(const platform::TStreamError& error) {
  return wxString::FromUTF8(error.SystemReason() != 0 ? std::strerror(error.SystemReason()) : error.what());
}

// Writes the PNG into its replacement; false when it cannot be written completely.
bool WriteRendering(const platform::TPixmap& image, platform::TReplacement& rendering) {
  return image.WritePNG(rendering.File()) && rendering.Finish();
}

// Why the rendering's replacement failed.
wxString RenderingFailureReason(const platform::TReplacement& rendering) {
  return SystemReason(rendering.Error(), "the image cannot be written");
}

} // namespace

TProjectHooks& ProjectHooks() {
  static TProjectHooks hooks;
  return hooks;
}

TProject::~TProject() = default;

std::unique_ptr<TProject> TProject::Create(const wxString& name) {
  std::unique_ptr<TProject> project(new TProject);
  project->Name = name;
  project->Fractal = renderer::TJuliaSet::Create();
  project->Camera = renderer::TCamera::Create(60.0f);
  project->Camera->SetJuliaSet(project->Fractal);
  return project;
}

int TProject::SetName(const wxString& name) {
  Name = name;
  return 0;
}

int TProject::SetPath(const wxString& path) {
  Path = path;
  return 0;
}

int TProject::SetStandardValues() {
  OutputWidth = 320;
  OutputHeight = 240;
  Camera->SetLightPosition(Held(mathext::Vec3(5, 3, -5)));
  Camera->Locate(Held(mathext::Vec3(0, 0, -8)), 0);
  Camera->SetBackgroundColor(Held(mathext::Vec3(0, 0, 0)));
  Camera->SetShadowFlag(0);
  Camera->SetAntiAliasing(0);
  Fractal->Turn(mathext::Vec3(30, 40, 0));
  Fractal->SetMaterial(Held(mathext::Vec3(154, 204, 255)), 10.0f, 0.45f);
  Fractal->SetApproximation(8, 0.003f);
  Fractal->SetC(Held(mathext::Vec4(0, 0, 0, 0)));
  return 0;
}

wxString TProject::GetName() const {
  return Name;
}

std::shared_ptr<platform::TPixmap> TProject::GetImage() const {
  return Image;
}

std::shared_ptr<const platform::TPixmap> TProject::GetBitmap() const {
  return Bitmap;
}

int TProject::MarkChanged() {
  Changed = 1;
  ChangeRowText(Name, Name + "*");
  return 0;
}

int TProject::MarkUnchanged() {
  if (Changed == 0) {
    return 0;
  }
  Changed = 0;
  ChangeRowText(Name + "*", Name);
  return 0;
}

int TProject::Render(int interval) {
  const int width = OutputWidth;
  const int height = OutputHeight;
  // A size that cannot be rendered is refused with a message; the old image stays.
  const auto refuse = [&](const char* why) {
    ReportFailure(
        wxString::Format("Could not render '%s': the image size %d x %d is %s", Name, width, height, why));
    return -1;
  };
  if (width < 1 || height < 1) {
    return refuse("too small");
  }
  if (width > MAX_RENDER_SIDE || height > MAX_RENDER_SIDE ||
      static_cast<long long>(width) * height > MAX_RENDER_PIXELS) {
    return refuse("too large");
  }
  std::shared_ptr<platform::TPixmap> image;
  try {
    image = std::make_shared<platform::TPixmap>(width, height);
  } catch (const std::bad_alloc&) {
    return refuse("too large");
  }
  // The render keeps its own pixels and camera alive, whatever the events inside it replace.
  Image = image;
  const std::shared_ptr<renderer::TCamera> camera = Camera;
  camera->Render(width, height, *image, &TProject::RenderFeedback, interval);
  Bitmap = Image;
  return 0;
}

int TProject::RandomizeFractal() {
  const auto channel = [] { return static_cast<float>(64 + static_cast<int>(192 * platform::NextRandom())); };
  const float blue = channel();
  const float green = channel();
  const float red = channel();
  Fractal->SetMaterial(Held(mathext::Vec3(red, green, blue)), -1, -1);
  const float w = FractalRand();
  const float z = FractalRand();
  const float y = FractalRand();
  const float x = FractalRand();
  Fractal->SetC(Held(mathext::Vec4(x, y, z, w)));
  return 0;
}

int TProject::SaveToFile() {
  const wxString failure = "Could not write file '" + Name + "': ";
  errno = 0;
  auto stream = TProjectStream::OpenProject(Path.utf8_string(), 0, 1);
  if (!stream) {
    ReportFailure(failure + OpenFailureReason());
    return -1;
  }
  // The record moves into place first, the PNG after it; a record that cannot be replaced leaves
  // both old files. A PNG that moves into place is made beside it while the record can still fail,
  // and dropped then; one written in place is written only once the record is. A PNG that cannot be
  // written fails the save once the record is in place.
  std::unique_ptr<platform::TReplacement> rendering;
  wxString renderingFailure;
  try {
    stream->WriteInt(OutputWidth);
    stream->WriteInt(OutputHeight);
    stream->WriteCamera(*Camera);
    stream->WriteFractal(*Fractal);
    stream->Stream->Finish();
    if (Image) {
      errno = 0;
      rendering = platform::TReplacement::Open(RenderingPath(Name));
      if (!rendering) {
        renderingFailure = OpenFailureReason();
      } else if (!rendering->InPlace() && !WriteRendering(*Image, *rendering)) {
        renderingFailure = RenderingFailureReason(*rendering);
        rendering.reset();
      }
    }
    stream->Close();
  } catch (const platform::TStreamError& error) {
    // The new files are gone before the message waits for the user.
    rendering.reset();
    stream.reset();
    ReportFailure(failure + WriteFailureReason(error));
    return -1;
  }
  if (rendering) {
    // A PNG written in place gets its bytes only now that the record is in place.
    const bool written = !rendering->InPlace() || WriteRendering(*Image, *rendering);
    if (!written || !rendering->Commit()) {
      renderingFailure = RenderingFailureReason(*rendering);
    }
  }
  // A new file that failed is gone before the message waits for the user.
  rendering.reset();
  if (!renderingFailure.empty()) {
    ReportFailure(failure + renderingFailure);
    return -1;
  }
  return 0;
}

int TProject::LoadFromFile() {
  const wxString failure = "Could not read file '" + Name + "': ";
  errno = 0;
  const auto stream = TProjectStream::OpenProject(Path.utf8_string(), 1, 0);
  if (!stream) {
    ReportFailure(failure + OpenFailureReason());
    return -1;
  }
  // The whole record is read before anything of the project changes.
  int width = 0;
  int height = 0;
  std::shared_ptr<renderer::TCamera> camera;
  std::shared_ptr<renderer::TJuliaSet> fractal;
  try {
    width = stream->ReadInt();
    height = stream->ReadInt();
    camera = stream->ReadCamera();
    fractal = stream->ReadFractal();
    stream->Close();
  } catch (const platform::TStreamError& error) {
    ReportFailure(failure + wxString::FromUTF8(error.what()));
    return -1;
  }

  const std::string rendering = RenderingPath(Name);
  if (platform::IsFile(rendering) || platform::IsFolder(rendering)) {
    std::shared_ptr<platform::TPixmap> image = platform::TPixmap::ReadPNG(rendering);
    if (image) {
      Image = std::move(image);
      Bitmap = Image;
    }
  }
  OutputWidth = width;
  OutputHeight = height;
  Camera = std::move(camera);
  Fractal = std::move(fractal);
  Camera->SetJuliaSet(Fractal);
  return 0;
}

int TProject::RenderFeedback(int percent) {
  if (TProgressWindow* const window = CurrentProgressWindow()) {
    window->Gauge->SetValue(percent);
  }
  if (wxTheApp != nullptr) {
    wxTheApp->Yield(false);
  }
  // Read after the yield: an abort clicked during it stops the render now. A render whose progress
  // window is gone by then (a render started inside this one removed it) goes on.
  const TProgressWindow* const window = CurrentProgressWindow();
  return window != nullptr ? window->ContinueRender : 1;
}

float TProject::FractalRand() {
  return static_cast<float>(std::floor(100.0 * (-1.0 + 2.0 * platform::NextRandom())) / 100.0);
}

} // namespace kelvra::studio
