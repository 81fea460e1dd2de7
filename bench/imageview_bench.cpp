// One paint of an 800 x 600 image view scrolled over a 16384 x 16384 rendering. Needs a display:
// run it under xvfb-run -a -s "-screen 0 1024x768x24".
#include "platform/pixmap.h"
#include "studio/imageview.h"
#include "studio/project.h"

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <wx/wx.h>

#include <cstdint>
#include <memory>

namespace {

using kelvra::studio::TProject;
using kelvra::studio::TScrolledImageWindow;

constexpr int SIDE = 16384;
const wxSize VIEW(800, 600);

// A rendering whose every byte differs from its neighbours, with alpha below 255 in places.
std::shared_ptr<kelvra::platform::TPixmap> Rendering() {
  auto image = std::make_shared<kelvra::platform::TPixmap>(SIDE, SIDE);
  std::uint8_t* const bytes = image->Data();
  const std::size_t count = image->Pitch() * SIDE;
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / image->Pitch() * 13);
  }
  return image;
}

void BM_PaintWhileScrolling(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 700));
  auto* view =
      new TScrolledImageWindow(frame, TScrolledImageWindow::VIEW_ID, wxDefaultPosition, wxDefaultSize,
                               wxVSCROLL | wxHSCROLL | wxSUNKEN_BORDER | wxFULL_REPAINT_ON_RESIZE);
  frame->Show();
  auto project = TProject::Create("bench");
  project->SetStandardValues();
  project->Image = Rendering();
  project->Bitmap = project->Image;
  view->SetProject(project.get());
  // Grow the frame until the view's client area is the size asked for.
  for (int i = 0; i < 5 && view->GetClientSize() != VIEW; ++i) {
    frame->SetClientSize(frame->GetClientSize() + VIEW - view->GetClientSize());
    for (int j = 0; j < 10; ++j) {
      wxYield();
      wxMilliSleep(10);
    }
  }
  if (view->GetClientSize() != VIEW) {
    state.SkipWithError("the view cannot be made 800 x 600");
  }
  int paints = 0;
  view->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  int x = 1;
  int y = 1;
  for (auto _ : state) {
    x = (x + 97) % (SIDE - VIEW.x);
    y = (y + 61) % (SIDE - VIEW.y);
    view->Scroll(x, y);
    view->Update();
    // Until the display has drawn what the paint sent.
    gdk_display_sync(gdk_display_get_default());
  }
  state.counters["paints/iteration"] = static_cast<double>(paints) / static_cast<double>(state.iterations());
  frame->Destroy();
  wxYield();
}
BENCHMARK(BM_PaintWhileScrolling)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
