// TCamera: renders a TJuliaSet into an RGBA pixmap with shading, shadows and antialiasing.
#pragma once

#include "mathext/entity.h"
#include "mathext/vector.h"
#include "platform/pixmap.h"
#include "renderer/juliaset.h"

#include <functional>
#include <memory>

namespace kelvra::renderer {

// Takes the finished percentage (0 to 99); a result of 0 aborts the render.
using TRenderFeedback = std::function<int(int)>;

// The eye sits at the camera's origin and looks along its +Z axis; the light is a point light in the
// camera's own space.
class TCamera : public mathext::TEntity {
public:
  // Angle of view in degrees; it sets the focal length.
  float AOV = 0;
  int RenderShadows = 0;
  int AntiAliasing = 0;
  mathext::PVector BackgroundColor;
  std::shared_ptr<TJuliaSet> JuliaSet;
  mathext::PVector LightPosition;

  // White background, light at (3, 5, -3), both flags 0, no fractal.
  static std::shared_ptr<TCamera> Create(float angle);

  // The setters keep the very object.
  int SetJuliaSet(std::shared_ptr<TJuliaSet> fractal);
  int SetBackgroundColor(const mathext::PVector& colour);
  int SetLightPosition(const mathext::PVector& position);
  // Store 1 when the flag is not 0, else 0.
  int SetShadowFlag(int flag);
  int SetAntiAliasing(int flag);

  // Renders column by column, row by row, into pixels as 0xAARRGGBB with alpha 255. Calls feedback
  // whenever more than interval ms have passed since the start or the last call; when it returns 0,
  // every pixel becomes the background colour with alpha 0 and the render stops. A width or height
  // of 0 or less renders nothing and calls no feedback. Returns 0.
  int Render(int width, int height, platform::TPixmap& pixels, const TRenderFeedback& feedback, int interval);
  // Colour of the image point (px, py); eye and light are in the fractal's space.
  mathext::TVector SamplePixel(float px, float py, const mathext::TVector& eye, const mathext::TVector& light,
                               int width, int height, float aspect, float focal);
  // Shaded colour of a surface point, clamped to 0..255; all three are in the fractal's space.
  mathext::TVector CalculateColor(const mathext::TVector& light, const mathext::TVector& eye,
                                  const mathext::TVector& point) const;
};

} // namespace kelvra::renderer
