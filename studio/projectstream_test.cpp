// Tests of the .fractal record: its byte layout, round trips of every field, short and long files.
#include "studio/projectstream.h"

#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/testing/project_fixture.h"

#include <cmath>
#include <limits>

namespace kelvra::studio {
namespace {

using platform::testing::FileBytes;
using platform::testing::WriteFileBytes;

using mathext::TMatrix;
using mathext::Vec3;
using mathext::Vec4;

using ProjectStreamTest = ProjectFolderTest;

// The record's first 14 bytes are checked raw: width (0 to 3), height (4 to 7), the camera's AOV
// (8 to 11), then RenderShadows at 12 and AntiAliasing at 13, one byte each.
TEST_F(ProjectStreamTest, StandardProjectRecordLayout) {
  auto project = StandardProject("std", "std.fractal");
  ASSERT_EQ(project->SaveToFile(), 0);
  const auto bytes = FileBytes("std.fractal");
  ASSERT_EQ(bytes.size(), 414u);
  const std::vector<unsigned char> head = {0x40, 0x01, 0x00, 0x00, 0xF0, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x70, 0x42, 0x00, 0x00};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  // Bytes 26 to 29 hold the background colour's W, which the table below also reads as 1. Checking
  // the raw bytes fixes the float byte order without relying on FloatAt.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 26, bytes.begin() + 30),
            (std::vector<unsigned char>{0x00, 0x00, 0x80, 0x3F}));

  struct Field {
    std::size_t Offset;
    float Value;
  };
  // Offsets follow from the packed layout. The background colour starts at 14 (4+4+4+1+1). The
  // camera entity starts at 46, after two 16-byte vectors. The fractal block starts at 206, after
  // the camera's 198 bytes. C fills 206 to 221, Iterations 222 to 225, Epsilon 226 and
  // DiffuseColor 230. The fractal entity starts at 254.
  const Field fields[] = {
      {14, 0},       {18, 0},      {22, 0},    {26, 1},  // background colour
      {30, 5},       {34, 3},      {38, -5},   {42, 1},  // light position
      {46, 0},       {50, 0},      {54, -8},   {58, 1},  // camera position
      {62, 1},       {66, 1},      {70, 1},    {74, 1},  // camera scaling
      {206, 0},      {210, 0},     {214, 0},   {218, 0}, // C
      {226, 0.003f},                                     // epsilon
      {230, 154},    {234, 204},   {238, 255}, {242, 1}, // diffuse colour
      {246, 10},     {250, 0.45f},                       // exponent, highlight
      {254, 0},      {258, 0},     {262, 0},   {266, 1}, // fractal position
      {270, 1},      {274, 1},     {278, 1},   {282, 1}, // fractal scaling
  };
  for (const Field& field : fields) {
    EXPECT_EQ(FloatAt(bytes, field.Offset), field.Value) << "offset " << field.Offset;
  }
  // Iterations is an Int at 222, not a float, so it is compared as bytes: 8 in little-endian
  // order.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 222, bytes.begin() + 226),
            (std::vector<unsigned char>{8, 0, 0, 0}));

  // Rotations row by row: the camera's identity, the fractal's turn by (30, 40, 0) and its inverse.
  const TMatrix identity = TMatrix::Identity();
  const TMatrix turn = TMatrix::RotationZYX(Vec3(30, 40, 0));
  const TMatrix inverse = TMatrix::RotationXYZ(Vec3(-30, -40, 0));
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Each matrix row is four floats, 16 bytes. For example, A[2][1] lies at 32 + 4 = 36 past
      // the matrix start, so at 114 for the camera rotation.
      const std::size_t cell = 16 * r + 4 * c;
      EXPECT_EQ(FloatAt(bytes, 78 + cell), identity.A[r][c]);
      EXPECT_EQ(FloatAt(bytes, 142 + cell), identity.A[r][c]);
      // The stored rotation must match the fractal's own matrix bit for bit. The freshly computed
      // turn and inverse are only compared within 1e-6.
      EXPECT_EQ(FloatAt(bytes, 286 + cell), project->Fractal->Rotation.A[r][c]);
      EXPECT_NEAR(FloatAt(bytes, 286 + cell), turn.A[r][c], 1e-6);
      EXPECT_NEAR(FloatAt(bytes, 350 + cell), inverse.A[r][c], 1e-6);
    }
  }
}

// Writes the width, height, camera and fractal as the project does.
void WriteRecord(const std::string& path, int width, int height, const renderer::TCamera& camera,
                 const renderer::TJuliaSet& fractal) {
  // Readable 0, writeable 1: a write-only stream. The four writes below follow the record's order.
  auto stream = TProjectStream::OpenProject(path, 0, 1);
  ASSERT_TRUE(stream);
  stream->WriteInt(width);
  stream->WriteInt(height);
  stream->WriteCamera(camera);
  stream->WriteFractal(fractal);
  // The record only replaces the file on Close.
  stream->Close();
}

// Extreme and odd values go through unchecked: infinities, NaN, negative zero, a denormal-range
// float, a byte over 255 and a negative width.
TEST_F(ProjectStreamTest, RoundTripGivesEveryFieldBack) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto fractal = renderer::TJuliaSet::Create();
  // FractalType is not stored, so 2 comes back as the reader's plain-constructor type, 1.
  fractal->FractalType = 2;
  fractal->Iterations = 0;
  fractal->Epsilon = -1.5f;
  fractal->C = std::make_shared<mathext::TVector>(Vec4(-1, 0.99f, inf, -0.0f));
  fractal->DiffuseColor = std::make_shared<mathext::TVector>(Vec4(300, -4, nan, 7));
  fractal->ShadingExponent = 1e-30f;
  fractal->SpecularHighlight = -inf;
  fractal->Turn(Vec3(10, 20, 30));
  // InvRotation is written as held, so an entry that no longer matches Rotation still comes back.
  fractal->InvRotation.A[2][1] = 42; // held as it is, not derived from Rotation
  auto camera = renderer::TCamera::Create(60);
  camera->AOV = inf;
  camera->RenderShadows = 2;
  // Only the low 8 bits are written: 300 & 0xFF = 44.
  camera->AntiAliasing = 300;
  // The camera's link to the fractal is not stored; the read camera has no JuliaSet.
  camera->SetJuliaSet(fractal);
  camera->LightPosition = std::make_shared<mathext::TVector>(Vec4(nan, 1, 2, 3));
  camera->Locate(std::make_shared<mathext::TVector>(Vec4(1, 2, 3, 4)), 0);
  camera->Scale(std::make_shared<mathext::TVector>(Vec4(0, -1, 2, 0.5f)));
  WriteRecord("a.fractal", -5, 0, *camera, *fractal);
  ASSERT_EQ(FileBytes("a.fractal").size(), 414u);

  auto stream = TProjectStream::OpenProject("a.fractal", 1, 0);
  ASSERT_TRUE(stream);
  // Reads must follow the write order exactly, since the record has no tags.
  EXPECT_EQ(stream->ReadInt(), -5);
  EXPECT_EQ(stream->ReadInt(), 0);
  const auto readCamera = stream->ReadCamera();
  const auto readFractal = stream->ReadFractal();
  stream->Close();

  EXPECT_EQ(readCamera->AOV, inf);
  EXPECT_EQ(readCamera->RenderShadows, 2);
  EXPECT_EQ(readCamera->AntiAliasing, 300 & 0xFF);
  EXPECT_TRUE(std::isnan(readCamera->LightPosition->X));
  EXPECT_EQ(readCamera->Position->W, 4);
  EXPECT_EQ(readCamera->Scaling->Y, -1);
  EXPECT_EQ(readCamera->JuliaSet, nullptr);
  EXPECT_EQ(readCamera->Parent, nullptr);
  EXPECT_EQ(readFractal->FractalType, 1);
  EXPECT_EQ(readFractal->Iterations, 0);
  EXPECT_EQ(readFractal->Epsilon, -1.5f);
  EXPECT_EQ(readFractal->C->Z, inf);
  // Negative zero compares equal to zero, so the sign bit is checked on its own.
  EXPECT_TRUE(std::signbit(readFractal->C->W));
  EXPECT_TRUE(std::isnan(readFractal->DiffuseColor->Z));
  EXPECT_EQ(readFractal->SpecularHighlight, -inf);
  EXPECT_EQ(readFractal->InvRotation.A[2][1], 42);
  EXPECT_EQ(std::memcmp(readFractal->Rotation.A, fractal->Rotation.A, sizeof fractal->Rotation.A), 0);

  // Every other stored bit: what was read writes the very same record again.
  WriteRecord("b.fractal", -5, 0, *readCamera, *readFractal);
  // Writing what was read must reproduce every byte. This also covers NaN payloads and fields not
  // checked one by one.
  EXPECT_EQ(FileBytes("b.fractal"), FileBytes("a.fractal"));
}

// The file is one byte short, so the last float of the fractal's InvRotation is incomplete.
TEST_F(ProjectStreamTest, ShortRecordFailsAtTheFirstIncompleteField) {
  ASSERT_EQ(StandardProject("std", "std.fractal")->SaveToFile(), 0);
  auto bytes = FileBytes("std.fractal");
  bytes.pop_back();
  WriteFileBytes("short.fractal", bytes);
  auto stream = TProjectStream::OpenProject("short.fractal", 1, 0);
  ASSERT_TRUE(stream);
  stream->ReadInt();
  stream->ReadInt();
  // The camera ends at byte 206, so it is read in full from the 413 bytes.
  EXPECT_NO_THROW(stream->ReadCamera());
  EXPECT_THROW(
      {
        try {
          stream->ReadFractal();
        } catch (const platform::TStreamError& error) {
          EXPECT_STREQ(error.what(), "Error reading from stream");
          // Rethrown so that EXPECT_THROW still sees the error after its message is checked.
          throw;
        }
      },
      platform::TStreamError);

  WriteFileBytes("empty.fractal", {});
  stream = TProjectStream::OpenProject("empty.fractal", 1, 0);
  ASSERT_TRUE(stream);
  // On an empty file the very first Int already fails.
  EXPECT_THROW(stream->ReadInt(), platform::TStreamError);
}

TEST_F(ProjectStreamTest, UnopenableFileGivesNoProjectStream) {
  // A missing file for reading and a missing folder for writing both give nullptr, not a throwing
  // stream.
  EXPECT_EQ(TProjectStream::OpenProject("missing.fractal", 1, 0), nullptr);
  EXPECT_EQ(TProjectStream::OpenProject("no/folder.fractal", 0, 1), nullptr);
}

} // namespace
} // namespace kelvra::studio
