// TCamera: the render loop with feedback and abort, primary rays and Phong shading with shadows.
#include "renderer/camera.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace kelvra::renderer {

using mathext::TVector;
using mathext::Vec3;

namespace {

// The millisecond clock, as a 32-bit count that may wrap.
std::uint32_t Milliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// max(a, 0) that passes a value that is not a number through.
float AtLeastZero(float a) {
  return a < 0 ? 0.0f : a;
}

// Above 255 becomes 255 first, then below 0 or not a number becomes 0.
float ClampChannel(float a) {
  const float capped = a > 255.0f ? 255.0f : a;
  return capped >= 0 ? capped : 0.0f;
}

} // namespace

std::shared_ptr<TCamera> TCamera::Create(float angle) {
  auto camera = std::make_shared<TCamera>();
  camera->AOV = angle;
  camera->BackgroundColor = std::make_shared<TVector>(Vec3(255, 255, 255));
  camera->LightPosition = std::make_shared<TVector>(Vec3(3, 5, -3));
  return camera;
}

int TCamera::SetJuliaSet(std::shared_ptr<TJuliaSet> fractal) {
  JuliaSet = std::move(fractal);
  return 0;
}

int TCamera::SetBackgroundColor(const mathext::PVector& colour) {
  BackgroundColor = colour;
  return 0;
}

int TCamera::SetLightPosition(const mathext::PVector& position) {
  LightPosition = position;
  return 0;
}

int TCamera::SetShadowFlag(int flag) {
  RenderShadows = flag != 0 ? 1 : 0;
  return 0;
}

int TCamera::SetAntiAliasing(int flag) {
  AntiAliasing = flag != 0 ? 1 : 0;
  return 0;
}

int TCamera::Render(int width, int height, platform::TPixmap& pixels, const TRenderFeedback& feedback,
                    int interval) {
  // No pixel for a size of 0 or less, also for the most negative one, whose size - 1 would overflow.
  if (width <= 0 || height <= 0) {
    return 0;
  }
  const double halfAngle = static_cast<double>(AOV) / 2 * std::numbers::pi / 180.0;
  const auto focal = static_cast<float>(1.0 / std::tan(halfAngle));
  const float aspect = static_cast<float>(height) / static_cast<float>(width);
  const TVector eye = mathext::TransformPoint(Vec3(0, 0, 0), this, JuliaSet.get());
  const TVector light = mathext::TransformPoint(*LightPosition, this, JuliaSet.get());
  std::uint32_t last = Milliseconds();

  for (float x = 0; x <= static_cast<float>(width - 1); x += 1) {
    for (float y = 0; y <= static_cast<float>(height - 1); y += 1) {
      // One sample, or the mean of four about the pixel's centre.
      TVector colour;
      if (AntiAliasing != 0) {
        colour = SamplePixel(x - 0.25f, y - 0.25f, eye, light, width, height, aspect, focal);
        colour.Add(SamplePixel(x + 0.25f, y - 0.25f, eye, light, width, height, aspect, focal))
            .Add(SamplePixel(x + 0.25f, y + 0.25f, eye, light, width, height, aspect, focal))
            .Add(SamplePixel(x - 0.25f, y + 0.25f, eye, light, width, height, aspect, focal))
            .Divide(4);
      } else {
        colour = SamplePixel(x, y, eye, light, width, height, aspect, focal);
      }
      pixels.SetPixel(static_cast<int>(x), static_cast<int>(y),
                      static_cast<std::uint32_t>(colour.ToRGB()) | 0xFF000000u);

      // Feedback after more than interval ms; its 0 clears the image and ends the render.
      if (static_cast<std::int32_t>(Milliseconds() - last) > interval) {
        const auto percent = mathext::Int(static_cast<float>(
            std::floor((static_cast<double>(x) + static_cast<double>(y) / height) / width * 100.0)));
        if (feedback(percent) == 0) {
          const auto background = static_cast<std::uint32_t>(BackgroundColor->ToRGB());
          for (int py = 0; py < pixels.Height(); ++py) {
            for (int px = 0; px < pixels.Width(); ++px) {
              pixels.SetPixel(px, py, background);
            }
          }
          return 0;
        }
        last = Milliseconds();
      }
    }
  }
  return 0;
}

TVector TCamera::SamplePixel(float px, float py, const TVector& eye, const TVector& light, int width,
                             int height, float aspect, float focal) {
  const TVector plane =
      Vec3(px / static_cast<float>(width) - 0.5f, aspect * (py / static_cast<float>(height) - 0.5f), focal);
  const TVector direction = mathext::TransformNormal(plane, this, JuliaSet.get());
  const TJuliaSet& fractal = *JuliaSet;
  std::optional<TVector> point = fractal.BoundingSphereIntersection(eye, direction);
  if (point) {
    const float t = fractal.IntersectRay(*point, direction);
    if (!(t >= fractal.Epsilon)) {
      return CalculateColor(light, eye, *point);
    }
  }
  return BackgroundColor->Copy();
}

TVector TCamera::CalculateColor(const TVector& light, const TVector& eye, const TVector& point) const {
  const TJuliaSet& fractal = *JuliaSet;
  TVector colour = fractal.DiffuseColor->Copy();
  const TVector n = fractal.GetNormal(point);
  const TVector l = light.Copy().Substract(point).Normalize();
  const TVector v = eye.Copy().Substract(point).Normalize();

  // Diffuse term and white highlight of the reflected light direction.
  const float nl = l.DotP(n);
  const TVector r = n.Copy().Multiply(2 * nl).Substract(l);
  const auto s = static_cast<float>(
      static_cast<double>(fractal.SpecularHighlight) *
      std::pow(static_cast<double>(AtLeastZero(v.DotP(r))), static_cast<double>(fractal.ShadingExponent)) *
      255.0);
  colour.Multiply(AtLeastZero(nl)).Add(Vec3(s, s, s));

  // Hard shadow of any surface along the light direction.
  if (RenderShadows != 0) {
    TVector start = point.Copy().Add(l.Copy().Multiply(fractal.Epsilon * 10.0f));
    const float t = fractal.IntersectRay(start, l);
    if (!(t >= fractal.Epsilon)) {
      colour.Multiply(0.3f);
    }
  }

  colour.X = ClampChannel(colour.X);
  colour.Y = ClampChannel(colour.Y);
  colour.Z = ClampChannel(colour.Z);
  return colour;
}

} // namespace kelvra::renderer
