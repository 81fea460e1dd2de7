// The studio's standard scene built for the renderer's tests and benchmark.
#pragma once

#include "mathext/vector.h"
#include "renderer/camera.h"
#include "renderer/juliaset.h"

#include <memory>

namespace kelvra::renderer::testing {

// A new project's camera and fractal: camera at (0, 0, -8) with AOV 60 and a black background, light
// (5, 3, -5), the fractal turned by (30, 40, 0), colour (154, 204, 255), exponent 10, highlight 0.45,
// 8 iterations, epsilon 0.003, C = 0, quadratic.
inline std::shared_ptr<TCamera> StandardScene() {
  using mathext::Vec3;
  auto vector = [](const mathext::TVector& v) { return std::make_shared<mathext::TVector>(v); };
  auto fractal = TJuliaSet::Create();
  auto camera = TCamera::Create(60);
  camera->SetJuliaSet(fractal);
  camera->SetLightPosition(vector(Vec3(5, 3, -5)));
  camera->Locate(vector(Vec3(0, 0, -8)), 0);
  camera->SetBackgroundColor(vector(Vec3(0, 0, 0)));
  camera->SetShadowFlag(0);
  camera->SetAntiAliasing(0);
  fractal->Turn(Vec3(30, 40, 0));
  fractal->SetMaterial(vector(Vec3(154, 204, 255)), 10.0f, 0.45f);
  fractal->SetApproximation(8, 0.003f);
  fractal->SetC(vector(mathext::Vec4(0, 0, 0, 0)));
  return camera;
}

} // namespace kelvra::renderer::testing
