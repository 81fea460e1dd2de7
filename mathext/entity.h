// TEntity: a placed object with parent, its derived transforms, and the transforms between entities.
#pragma once

#include "mathext/matrix.h"
#include "mathext/vector.h"

#include <memory>
#include <optional>

namespace kelvra::mathext {

// Angles are in degrees; integer flags count as set when not 0; the methods return 0.
class TEntity {
public:
  // Position (0, 0, 0, 1), scaling (1, 1, 1, 1), identity rotation, no parent.
  TEntity();
  virtual ~TEntity() = default;

  std::shared_ptr<TEntity> Parent;
  // World-to-entity matrix as of the last Transform; absent until the first one.
  std::optional<TMatrix> FinalTransform;
  // Entity-to-world matrix as of the last InvTransform; absent until the first one.
  std::optional<TMatrix> InvFinalTransform;
  PVector Position;
  PVector Scaling;
  TMatrix Rotation;
  TMatrix InvRotation;

  // Rotation becomes RotationZYX(v) * Rotation, InvRotation becomes InvRotation * RotationXYZ(-v).
  int Turn(const TVector& v);
  // Adds v's X, Y, Z to the Position vector in place.
  int Move(const TVector& v);
  // Rotation becomes RotationZYX(v), InvRotation RotationXYZ(-v). With global set on an entity with
  // a parent it changes nothing and ends the program as an unrecoverable error with the text
  // "Currently not supported!" (standard error, exit code -1).
  int Rotate(const TVector& v, int global);
  // Keeps v itself as Position; with global set and a parent present, Position becomes a new vector:
  // v carried from the world into the parent's space.
  int Locate(const PVector& v, int global);
  // Keeps v itself as Scaling.
  int Scale(const PVector& v);
  int SetParent(std::shared_ptr<TEntity> e);
  // The angles that Rotate would have been given, read back from Rotation; W is 1.
  TVector GetRotation() const;
  // FinalTransform = Translation(-Position) * Rotation * Scale(1 / Scaling), then times the parent's
  // (recomputed along the whole chain).
  int Transform();
  // InvFinalTransform = Translation(Position) * InvRotation * Scale(Scaling), after the parent's.
  int InvTransform();
};

// Carries p from source's space into target's space; nullptr stands for the world.
TVector TransformPoint(const TVector& p, TEntity* source, TEntity* target);
// As TransformPoint, without the translation parts of the two matrices.
TVector TransformVector(const TVector& v, TEntity* source, TEntity* target);
// TransformVector, then normalised over X, Y, Z.
TVector TransformNormal(const TVector& v, TEntity* source, TEntity* target);

} // namespace kelvra::mathext
