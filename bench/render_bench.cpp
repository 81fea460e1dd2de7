// Render speed of the standard scene: plain, with shadows and antialiasing, and cubic.
#include "renderer/standard_scene.h"

#include <benchmark/benchmark.h>

namespace {

using kelvra::renderer::TCamera;

// One 320 x 240 frame: each iteration counts 76,800 pixels toward the pixels/s rate.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

// The pixmap is made once outside the loop, so only the render itself is timed, not the
// allocation.
void RenderScene(benchmark::State& state, TCamera& camera) {
  kelvra::platform::TPixmap pixels(WIDTH, HEIGHT);
  for (auto _ : state) {
    camera.Render(
        WIDTH, HEIGHT, pixels, [](int) { return 1; }, 50);
    // DoNotOptimize on the pixel data keeps the compiler from dropping a render whose output is
    // never read.
    benchmark::DoNotOptimize(pixels.Data());
  }
  // kIsRate divides this pixel total by the elapsed time, giving pixels per second.
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * WIDTH * HEIGHT,
                                                  benchmark::Counter::kIsRate);
}

void BM_StandardScene(benchmark::State& state) {
  // Each benchmark builds its own standard scene, so a setting changed in one never reaches
  // another.
  const auto camera = kelvra::renderer::testing::StandardScene();
  RenderScene(state, *camera);
}

void BM_StandardSceneShadowsAntiAliasing(benchmark::State& state) {
  const auto camera = kelvra::renderer::testing::StandardScene();
  camera->SetShadowFlag(1);
  camera->SetAntiAliasing(1);
  RenderScene(state, *camera);
}

void BM_StandardSceneCubic(benchmark::State& state) {
  const auto camera = kelvra::renderer::testing::StandardScene();
  camera->JuliaSet->FractalType = 2;
  RenderScene(state, *camera);
}

} // namespace

BENCHMARK(BM_StandardScene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardSceneShadowsAntiAliasing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardSceneCubic)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
