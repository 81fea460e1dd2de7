// TProjectStream: the reader and writer of the 414-byte .fractal record.
#pragma once

#include "mathext/entity.h"
#include "mathext/matrix.h"
#include "mathext/vector.h"
#include "platform/stream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra::renderer {
class TCamera;
class TJuliaSet;
} // namespace kelvra::renderer

namespace kelvra::studio {

// The record, little-endian and without gaps or alignment: Int width, Int height, then a camera
// block (198 bytes) and a fractal block (208 bytes). Reads and writes raise the stream's errors
// unchanged; nothing is validated or clamped.
class TProjectStream {
public:
  static constexpr int RECORD_SIZE = 414;

  explicit TProjectStream(std::unique_ptr<platform::TStream> stream);
  virtual ~TProjectStream() = default;

  std::unique_ptr<platform::TStream> Stream;

  // Float AOV, Byte RenderShadows, Byte AntiAliasing, Vector BackgroundColor, Vector LightPosition,
  // Entity.
  virtual int WriteCamera(const renderer::TCamera& camera);
  // Vector C, Int Iterations, Float Epsilon, Vector DiffuseColor, Float ShadingExponent,
  // Float SpecularHighlight, Entity. The fractal type is not stored.
  virtual int WriteFractal(const renderer::TJuliaSet& fractal);
  // Vector Position, Vector Scaling, Matrix Rotation, Matrix InvRotation.
  virtual int WriteEntity(const mathext::TEntity& entity);
  // X, Y, Z, W.
  virtual int WriteVector(const mathext::TVector& vector);
  // A[0][0], A[0][1], ... row by row.
  virtual int WriteMatrix(const mathext::TMatrix& matrix);
  virtual int WriteInt(std::int32_t value);
  virtual int WriteFloat(float value);
  // Keeps the low 8 bits.
  virtual int WriteByte(int value);

  // New objects from the plain constructors: no link to a fractal, a quadratic fractal.
  virtual std::shared_ptr<renderer::TCamera> ReadCamera();
  virtual std::shared_ptr<renderer::TJuliaSet> ReadFractal();
  // Replaces Position, Scaling, Rotation and InvRotation; leaves the parent and final transforms.
  virtual int ReadEntity(mathext::TEntity& entity);
  virtual mathext::PVector ReadVector();
  virtual mathext::TMatrix ReadMatrix();
  virtual std::int32_t ReadInt();
  virtual float ReadFloat();
  // 0 to 255.
  virtual int ReadByte();
  // Completes the file: a record written to a new file replaces the old one only now.
  virtual int Close();

  // The file at url for reading or writing; nullptr when the platform gives no stream.
  static std::unique_ptr<TProjectStream> OpenProject(const std::string& url, int readable, int writeable);
};

} // namespace kelvra::studio
