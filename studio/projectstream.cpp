// TProjectStream: field-by-field writing and reading of cameras, fractals, entities, vectors and matrices.
#include "studio/projectstream.h"

#include "renderer/camera.h"
#include "renderer/juliaset.h"

namespace kelvra::studio {

TProjectStream::TProjectStream(std::unique_ptr<platform::TStream> stream) : Stream(std::move(stream)) {}

// Nonzero flags count as true. When the platform stream cannot be opened this returns nullptr, so
// callers must check before reading or writing.
std::unique_ptr<TProjectStream> TProjectStream::OpenProject(const std::string& url, int readable,
                                                            int writeable) {
  auto stream = platform::TStream::Open(url, readable != 0, writeable != 0);
  if (!stream) {
    return nullptr;
  }
  return std::make_unique<TProjectStream>(std::move(stream));
}

// Field order is AOV, shadows byte, anti-aliasing byte, background vector, light vector, then the
// entity block. The stream carries no field tags, so ReadCamera must read in exactly this order.
// Any reordering makes older files load into the wrong fields.
int TProjectStream::WriteCamera(const renderer::TCamera& camera) {
  WriteFloat(camera.AOV);
  WriteByte(camera.RenderShadows);
  WriteByte(camera.AntiAliasing);
  // The camera's BackgroundColor and LightPosition pointers must be set before writing, since both
  // are dereferenced here.
  WriteVector(*camera.BackgroundColor);
  WriteVector(*camera.LightPosition);
  return WriteEntity(camera);
}

// Field order is C, Iterations, Epsilon, DiffuseColor, ShadingExponent, SpecularHighlight, then
// the entity block. ReadFractal mirrors this order.
int TProjectStream::WriteFractal(const renderer::TJuliaSet& fractal) {
  WriteVector(*fractal.C);
  WriteInt(fractal.Iterations);
  WriteFloat(fractal.Epsilon);
  WriteVector(*fractal.DiffuseColor);
  WriteFloat(fractal.ShadingExponent);
  WriteFloat(fractal.SpecularHighlight);
  return WriteEntity(fractal);
}

// Both the rotation and its inverse are stored, so reading restores the inverse exactly as written
// instead of deriving it.
int TProjectStream::WriteEntity(const mathext::TEntity& entity) {
  WriteVector(*entity.Position);
  WriteVector(*entity.Scaling);
  WriteMatrix(entity.Rotation);
  return WriteMatrix(entity.InvRotation);
}

// Components are written in X, Y, Z, W order, matching ReadVector.
int TProjectStream::WriteVector(const mathext::TVector& vector) {
  for (const float component : {vector.X, vector.Y, vector.Z, vector.W}) {
    WriteFloat(component);
  }
  return 0;
}

// Elements are written row by row, so A[0][0] comes first and the last element of the last row
// comes last. ReadMatrix fills the matrix in the same order.
int TProjectStream::WriteMatrix(const mathext::TMatrix& matrix) {
  for (const auto& row : matrix.A) {
    for (const float element : row) {
      WriteFloat(element);
    }
  }
  return 0;
}

int TProjectStream::WriteInt(std::int32_t value) {
  Stream->WriteInt(value);
  return 0;
}

int TProjectStream::WriteFloat(float value) {
  Stream->WriteFloat(value);
  return 0;
}

// Only the low 8 bits are kept. For example, 257 is written as 1 and -1 as 255.
int TProjectStream::WriteByte(int value) {
  Stream->WriteByte(static_cast<std::uint8_t>(value & 0xFF));
  return 0;
}

std::shared_ptr<renderer::TCamera> TProjectStream::ReadCamera() {
  auto camera = std::make_shared<renderer::TCamera>();
  camera->AOV = ReadFloat();
  camera->RenderShadows = ReadByte();
  camera->AntiAliasing = ReadByte();
  camera->BackgroundColor = ReadVector();
  camera->LightPosition = ReadVector();
  // The entity fields come last, as in WriteCamera.
  ReadEntity(*camera);
  return camera;
}

std::shared_ptr<renderer::TJuliaSet> TProjectStream::ReadFractal() {
  auto fractal = std::make_shared<renderer::TJuliaSet>();
  fractal->C = ReadVector();
  fractal->Iterations = ReadInt();
  fractal->Epsilon = ReadFloat();
  fractal->DiffuseColor = ReadVector();
  fractal->ShadingExponent = ReadFloat();
  fractal->SpecularHighlight = ReadFloat();
  ReadEntity(*fractal);
  return fractal;
}

int TProjectStream::ReadEntity(mathext::TEntity& entity) {
  entity.Position = ReadVector();
  entity.Scaling = ReadVector();
  entity.Rotation = ReadMatrix();
  entity.InvRotation = ReadMatrix();
  return 0;
}

// Each call allocates a fresh shared vector, so vectors that were read are never shared between
// fields or objects.
mathext::PVector TProjectStream::ReadVector() {
  auto vector = std::make_shared<mathext::TVector>();
  vector->X = ReadFloat();
  vector->Y = ReadFloat();
  vector->Z = ReadFloat();
  vector->W = ReadFloat();
  return vector;
}

mathext::TMatrix TProjectStream::ReadMatrix() {
  mathext::TMatrix matrix;
  for (auto& row : matrix.A) {
    for (float& element : row) {
      element = ReadFloat();
    }
  }
  return matrix;
}

std::int32_t TProjectStream::ReadInt() {
  return Stream->ReadInt();
}

float TProjectStream::ReadFloat() {
  return Stream->ReadFloat();
}

int TProjectStream::ReadByte() {
  return Stream->ReadByte();
}

// This returns 0 whatever the underlying Close does.
int TProjectStream::Close() {
  Stream->Close();
  return 0;
}

} // namespace kelvra::studio
