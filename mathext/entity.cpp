// TEntity's placement methods, its derived transforms, and the transforms between entities.
#include "mathext/entity.h"

#include "platform/fatal.h"

#include <cmath>
#include <numbers>

namespace kelvra::mathext {

namespace {

float Degrees(double radians) {
  return static_cast<float>(radians * 180.0 / std::numbers::pi);
}

// v with X, Y and Z negated (W kept), for the inverse rotations and translation.
TVector Negated(const TVector& v) {
  return v.Copy().Multiply(-1);
}

// m without its translation column (row 3 untouched).
TMatrix WithoutTranslation(const TMatrix& m) {
  TMatrix copy = m.Copy();
  copy.A[0][3] = 0;
  copy.A[1][3] = 0;
  copy.A[2][3] = 0;
  return copy;
}

// The source's entity-to-world and the target's world-to-entity matrices applied to v in turn,
// with or without their translation parts.
TVector Carry(const TVector& v, TEntity* source, TEntity* target, bool translate) {
  TVector result = v;
  if (source != nullptr) {
    source->InvTransform();
    result = translate ? source->InvFinalTransform->VectorMultiply(result)
                       : WithoutTranslation(*source->InvFinalTransform).VectorMultiply(result);
  }
  if (target != nullptr) {
    target->Transform();
    result = translate ? target->FinalTransform->VectorMultiply(result)
                       : WithoutTranslation(*target->FinalTransform).VectorMultiply(result);
  }
  return result;
}

} // namespace

TEntity::TEntity() {
  Locate(std::make_shared<TVector>(Vec3(0, 0, 0)), 0);
  Rotate(Vec3(0, 0, 0), 0);
  Scale(std::make_shared<TVector>(Vec3(1, 1, 1)));
}

int TEntity::Turn(const TVector& v) {
  Rotation = TMatrix::RotationZYX(v).MatrixMultiply(Rotation);
  InvRotation.MatrixMultiply(TMatrix::RotationXYZ(Negated(v)));
  return 0;
}

int TEntity::Move(const TVector& v) {
  Position->Add(v);
  return 0;
}

int TEntity::Rotate(const TVector& v, int global) {
  if (global != 0 && Parent) {
    platform::EndWithError("Currently not supported!");
  }
  Rotation = TMatrix::RotationZYX(v);
  InvRotation = TMatrix::RotationXYZ(Negated(v));
  return 0;
}

int TEntity::Locate(const PVector& v, int global) {
  if (global != 0 && Parent) {
    Parent->Transform();
    Position = std::make_shared<TVector>(Parent->FinalTransform->VectorMultiply(*v));
  } else {
    Position = v;
  }
  return 0;
}

int TEntity::Scale(const PVector& v) {
  Scaling = v;
  return 0;
}

int TEntity::SetParent(std::shared_ptr<TEntity> e) {
  Parent = std::move(e);
  return 0;
}

TVector TEntity::GetRotation() const {
  const auto& r = Rotation.A;
  const float x = Degrees(std::atan2(static_cast<double>(r[1][2]), static_cast<double>(r[2][2])));
  const float y = -Degrees(std::asin(-static_cast<double>(r[0][2])));
  const float z = Degrees(std::atan2(static_cast<double>(r[0][1]), static_cast<double>(r[0][0])));
  return Vec3(x, y, z);
}

int TEntity::Transform() {
  // Translation(-Position) * Rotation * Scale(1 / Scaling), the parent's matrix acting first.
  TMatrix t = TMatrix::Translation(Negated(*Position));
  const TMatrix s = TMatrix::Scale(Scaling->Copy().Invert());
  TMatrix m = Rotation.Copy().MatrixMultiply(s);
  FinalTransform = t.MatrixMultiply(m);
  if (Parent) {
    Parent->Transform();
    FinalTransform->MatrixMultiply(*Parent->FinalTransform);
  }
  return 0;
}

int TEntity::InvTransform() {
  // Translation(Position) * InvRotation * Scale(Scaling), the own matrix acting before the parent's.
  TMatrix t = TMatrix::Translation(*Position);
  const TMatrix m = InvRotation.Copy().MatrixMultiply(TMatrix::Scale(*Scaling));
  InvFinalTransform = t.MatrixMultiply(m);
  if (Parent) {
    Parent->InvTransform();
    InvFinalTransform = Parent->InvFinalTransform->Copy().MatrixMultiply(*InvFinalTransform);
  }
  return 0;
}

TVector TransformPoint(const TVector& p, TEntity* source, TEntity* target) {
  return Carry(p, source, target, true);
}

TVector TransformVector(const TVector& v, TEntity* source, TEntity* target) {
  return Carry(v, source, target, false);
}

TVector TransformNormal(const TVector& v, TEntity* source, TEntity* target) {
  return TransformVector(v, source, target).Normalize();
}

} // namespace kelvra::mathext
