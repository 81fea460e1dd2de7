// What the fragment shader computes, on the CPU in single precision, for tests to compare pixels with.
#pragma once

#include "shaderbrot/mandelbrotset.h"

#include <cmath>
#include <vector>

namespace kelvra::shaderbrot::testing {

// Whether two views have the same bounds, bit for bit
inline bool SameBounds(const TMandelBrotSet& a, const TMandelBrotSet& b) {
  return a.RealMin == b.RealMin && a.RealMax == b.RealMax && a.ImaginaryMin == b.ImaginaryMin &&
         a.ImaginaryMax == b.ImaginaryMax;
}

struct TColor {
  int R = 0, G = 0, B = 0;
};

// The shader's Iteration at the end of its loop for c = re + im i
inline int EscapeIteration(float re, float im, int maxIterations, float treshold) {
  float zx = re;
  float zy = im;
  float sqx = re * re;
  float sqy = im * im;
  int iteration = 0;
  while (iteration++ < maxIterations && sqx + sqy < treshold) {
    const float real = sqx - sqy + re;
    zy = 2.0f * zx * zy + im;
    zx = real;
    sqx = zx * zx;
    sqy = zy * zy;
  }
  return iteration;
}

// The band colour of an iteration count in 0..255 per channel; band 7 and above is black
inline TColor BandColor(int iteration, int maxIterations) {
  const float ratio = static_cast<float>(iteration) / static_cast<float>(maxIterations) * 7.0f;
  const float rise = ratio - std::floor(ratio);
  const float fall = 1.0f - rise;
  const auto c = [](float value) { return static_cast<int>(std::lround(value * 255.0f)); };
  switch (static_cast<int>(std::floor(ratio))) {
  case 0:
    return {c(rise), 0, 0};
  case 1:
    return {255, c(rise), 0};
  case 2:
    return {c(fall), 255, 0};
  case 3:
    return {0, 255, c(rise)};
  case 4:
    return {0, c(fall), 255};
  case 5:
    return {c(rise), 0, 255};
  case 6:
    return {255, c(rise), 255};
  default:
    return {0, 0, 0};
  }
}

// The iteration count at the centre of pixel (x, y) of a view drawn over a width x height screen
inline int PixelIteration(const TMandelBrotSet& view, int x, int y, int width, int height) {
  const float re = view.RealMin + (view.RealMax - view.RealMin) * (static_cast<float>(x) + 0.5f) / width;
  const float im =
      view.ImaginaryMin + (view.ImaginaryMax - view.ImaginaryMin) * (static_cast<float>(y) + 0.5f) / height;
  return EscapeIteration(re, im, view.MaxIterations, view.DivergenceTreshold);
}

struct TProbe {
  int X, Y;
  int Iteration;
  TColor Expected;
};

// Pixels on a grid whose neighbours all escape at the same count, so that rounding differences
// between the CPU and the GPU cannot move them into another count
inline std::vector<TProbe> StableProbes(const TMandelBrotSet& view, int width, int height, int step) {
  std::vector<TProbe> probes;
  for (int y = step / 2; y < height - 1; y += step) {
    for (int x = step / 2; x < width - 1; x += step) {
      const int iteration = PixelIteration(view, x, y, width, height);
      bool stable = true;
      for (int dy = -1; dy <= 1 && stable; ++dy) {
        for (int dx = -1; dx <= 1 && stable; ++dx) {
          stable = PixelIteration(view, x + dx, y + dy, width, height) == iteration;
        }
      }
      if (stable) {
        probes.push_back({x, y, iteration, BandColor(iteration, view.MaxIterations)});
      }
    }
  }
  return probes;
}

} // namespace kelvra::shaderbrot::testing
