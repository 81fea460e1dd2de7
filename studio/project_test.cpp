// Tests of TProject without a display: standard scene, random fractals, saving and loading.
#include "studio/project.h"

#include "platform/filecalls.h"
#include "platform/files.h"
#include "platform/pixmap.h"
#include "platform/random.h"
#include "platform/testing/filesizelimit.h"
#include "renderer/camera.h"
#include "renderer/juliaset.h"
#include "studio/testing/project_fixture.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace kelvra::studio {
namespace {

using platform::ListFolder;
using platform::testing::FileBytes;
using platform::testing::WriteFileBytes;

namespace fs = std::filesystem;
using mathext::TVector;
using ProjectTest = ProjectFolderTest;

void ExpectVector(const mathext::PVector& v, float x, float y, float z, float w) {
  ASSERT_TRUE(v);
  EXPECT_EQ(v->X, x);
  EXPECT_EQ(v->Y, y);
  EXPECT_EQ(v->Z, z);
  EXPECT_EQ(v->W, w);
}

// The standard project renders at 320 x 240, starts unchanged and holds no image or bitmap until
// something renders.
TEST_F(ProjectTest, StandardValues) {
  const auto project = StandardProject("p");
  EXPECT_EQ(project->Name, "p");
  EXPECT_EQ(project->OutputWidth, 320);
  EXPECT_EQ(project->OutputHeight, 240);
  EXPECT_EQ(project->Changed, 0);
  EXPECT_FALSE(project->GetImage());
  EXPECT_FALSE(project->GetBitmap());
  const renderer::TCamera& camera = *project->Camera;
  // This is pointer equality: the camera renders the project's own fractal object, so a change to
  // one is seen through the other.
  EXPECT_EQ(camera.JuliaSet, project->Fractal);
  EXPECT_EQ(camera.AOV, 60.0f);
  ExpectVector(camera.BackgroundColor, 0, 0, 0, 1);
  ExpectVector(camera.Position, 0, 0, -8, 1);
  ExpectVector(camera.LightPosition, 5, 3, -5, 1);
  EXPECT_EQ(camera.RenderShadows, 0);
  EXPECT_EQ(camera.AntiAliasing, 0);
  const renderer::TJuliaSet& fractal = *project->Fractal;
  // Colour channels are on a 0 to 255 scale with W at 1, and C starts at the origin.
  ExpectVector(fractal.DiffuseColor, 154, 204, 255, 1);
  ExpectVector(fractal.C, 0, 0, 0, 0);
  EXPECT_EQ(fractal.ShadingExponent, 10.0f);
  EXPECT_EQ(fractal.SpecularHighlight, 0.45f);
  EXPECT_EQ(fractal.Iterations, 8);
  EXPECT_EQ(fractal.Epsilon, 0.003f);
  EXPECT_EQ(fractal.FractalType, 1);
  // The rotation comes back from GetRotation, so it is compared with a tolerance of 1e-3, while
  // the stored fields above are compared exactly.
  const TVector turn = fractal.GetRotation();
  EXPECT_NEAR(turn.X, 30, 1e-3);
  EXPECT_NEAR(turn.Y, 40, 1e-3);
  EXPECT_NEAR(turn.Z, 0, 1e-3);
}

// Seven values are drawn from a reset generator. The generator is reset again so RandomizeFractal
// consumes the same seven. Draws 0 to 2 fill the colour's Z, Y and X channels, and draws 3 to 6
// fill C's W, Z, Y and X.
TEST_F(ProjectTest, RandomFractalDrawsBlueGreenRedWZYX) {
  platform::ResetRandom();
  double r[7];
  for (double& value : r) {
    value = platform::NextRandom();
  }
  // This maps [0, 1) onto [-1, 1) and floors to hundredths. For example, 0.75 gives -1 + 1.5 =
  // 0.5, then 50, then 0.5, and 0.0 gives -1.
  const auto component = [](double value) {
    return static_cast<float>(std::floor(100.0 * (-1.0 + 2.0 * value)) / 100.0);
  };
  // This maps [0, 1) onto whole channels 64 to 255. For example, 0.5 gives 64 + 96 = 160, and a
  // value just under 1 gives 64 + 191 = 255.
  const auto channel = [](double value) { return static_cast<float>(64 + static_cast<int>(192 * value)); };

  // Without this reset, the project would draw values eight onward and miss the expected sequence.
  platform::ResetRandom();
  const auto project = StandardProject("p");
  project->RandomizeFractal();
  ExpectVector(project->Fractal->DiffuseColor, channel(r[2]), channel(r[1]), channel(r[0]), 1);
  ExpectVector(project->Fractal->C, component(r[6]), component(r[5]), component(r[4]), component(r[3]));
  // Randomizing leaves the shading exponent and the highlight at their standard values.
  EXPECT_EQ(project->Fractal->ShadingExponent, 10.0f);
  EXPECT_EQ(project->Fractal->SpecularHighlight, 0.45f);

  // The never-seeded generator: a second run from the start gives the same fractal.
  platform::ResetRandom();
  const auto again = StandardProject("q");
  again->RandomizeFractal();
  // memcmp compares every byte of the whole vector. It is stricter than float equality, telling
  // -0.0 from 0.0, for instance.
  EXPECT_EQ(std::memcmp(again->Fractal->C.get(), project->Fractal->C.get(), sizeof(TVector)), 0);
  EXPECT_EQ(
      std::memcmp(again->Fractal->DiffuseColor.get(), project->Fractal->DiffuseColor.get(), sizeof(TVector)),
      0);
}

// Across 2000 rounds, every channel must be a whole number in [64, 255]. Every C component must be
// a whole number of hundredths in [-1, 0.99].
TEST_F(ProjectTest, RandomValuesStayInTheirRanges) {
  const auto project = StandardProject("p");
  bool sawMinusOne = false;
  for (int i = 0; i < 2000; ++i) {
    project->RandomizeFractal();
    const TVector& colour = *project->Fractal->DiffuseColor;
    for (const float channel : {colour.X, colour.Y, colour.Z}) {
      EXPECT_EQ(channel, std::floor(channel));
      EXPECT_GE(channel, 64);
      EXPECT_LE(channel, 255);
    }
    const TVector& c = *project->Fractal->C;
    for (const float component : {c.X, c.Y, c.Z, c.W}) {
      // Rounding recovers the hundredths count k. The equality below then proves the component is
      // exactly the float of k / 100, with no leftover fraction.
      const double k = std::round(component * 100.0);
      EXPECT_EQ(component, static_cast<float>(k / 100.0));
      EXPECT_GE(k, -100);
      // The upper bound is 99, not 100, because flooring a draw below 1 can reach at most 99
      // hundredths.
      EXPECT_LE(k, 99);
      // Only a draw below 0.005 floors to -100. Over 8000 components such a draw is expected about
      // 40 times, so missing -1 altogether points to a shifted mapping.
      sawMinusOne = sawMinusOne || k == -100;
    }
  }
  EXPECT_TRUE(sawMinusOne);
}

// Output width, shadow flag and C survive the round trip. The fractal type set to 2 comes back as
// 1.
TEST_F(ProjectTest, SavedProjectLoadsBackWithAQuadraticFractal) {
  fs::create_directories("Fractals");
  auto saved = StandardProject("name", "Fractals/other.fractal");
  saved->RandomizeFractal();
  saved->OutputWidth = 17;
  saved->Camera->SetShadowFlag(1);
  saved->Fractal->FractalType = 2;
  ASSERT_EQ(saved->SaveToFile(), 0);
  EXPECT_EQ(ListFolder("Fractals"), std::vector<std::string>{"other.fractal"});

  // The loading project has its own name and a set Changed flag. The checks below show that
  // loading keeps both and the path, and replaces only the scene and the output size.
  auto loaded = StandardProject("other", "Fractals/other.fractal");
  loaded->Changed = 1;
  // The old camera is kept so the load can be shown to have put a different camera in its place.
  const auto oldCamera = loaded->Camera;
  ASSERT_EQ(loaded->LoadFromFile(), 0);
  EXPECT_NE(loaded->Camera, oldCamera);
  // The new camera must be linked to the new fractal, not to the old one.
  EXPECT_EQ(loaded->Camera->JuliaSet, loaded->Fractal);
  EXPECT_EQ(loaded->OutputWidth, 17);
  EXPECT_EQ(loaded->OutputHeight, 240);
  EXPECT_EQ(loaded->Camera->RenderShadows, 1);
  EXPECT_EQ(loaded->Fractal->FractalType, 1);
  EXPECT_EQ(std::memcmp(loaded->Fractal->C.get(), saved->Fractal->C.get(), sizeof(TVector)), 0);
  EXPECT_EQ(loaded->Name, "other");
  EXPECT_EQ(loaded->Path, "Fractals/other.fractal");
  EXPECT_EQ(loaded->Changed, 1);
  EXPECT_FALSE(loaded->GetImage());
  // Errors gathers the messages the fixture receives. A clean round trip adds none.
  EXPECT_TRUE(Errors.empty());
}

// A standard record is padded from its saved length to 500 bytes of 0xEE. Loading stops at the
// record's end, so saving again reproduces the original byte for byte.
TEST_F(ProjectTest, BytesPastTheRecordAreIgnored) {
  ASSERT_EQ(StandardProject("a", "a.fractal")->SaveToFile(), 0);
  auto bytes = FileBytes("a.fractal");
  bytes.resize(500, 0xEE);
  WriteFileBytes("long.fractal", bytes);
  auto project = StandardProject("long", "long.fractal");
  ASSERT_EQ(project->LoadFromFile(), 0);
  project->SetPath("again.fractal");
  ASSERT_EQ(project->SaveToFile(), 0);
  EXPECT_EQ(FileBytes("again.fractal"), FileBytes("a.fractal"));
}

TEST_F(ProjectTest, UnreadableFileIsReportedAndLeavesTheProjectAlone) {
  ASSERT_EQ(StandardProject("a", "a.fractal")->SaveToFile(), 0);
  auto bytes = FileBytes("a.fractal");
  // Dropping the last byte makes the record one byte short of complete.
  bytes.pop_back();
  WriteFileBytes("short.fractal", bytes);
  WriteFileBytes("empty.fractal", {});
  fs::create_directories("folder.fractal");
  struct Case {
    const char* Path;
    const char* Reason;
  };
  // The message names the project ('n'), not the path, and appends the system's reason. The short
  // file and the empty file both fail as stream reads.
  const Case cases[] = {{"short.fractal", "Error reading from stream"},
                        {"empty.fractal", "Error reading from stream"},
                        {"missing.fractal", "No such file or directory"},
                        {"folder.fractal", "Is a directory"}};
  for (const Case& c : cases) {
    Errors.clear();
    auto project = StandardProject("n", c.Path);
    project->OutputWidth = 99;
    const auto camera = project->Camera;
    EXPECT_EQ(project->LoadFromFile(), -1) << c.Path;
    ASSERT_EQ(Errors.size(), 1u) << c.Path;
    EXPECT_EQ(Errors[0], wxString("Could not read file 'n': ") + c.Reason);
    // A failed load changes nothing: the width set to 99, the camera object and its link to the
    // fractal all stay as they were.
    EXPECT_EQ(project->OutputWidth, 99);
    EXPECT_EQ(project->Camera, camera);
    EXPECT_EQ(project->Camera->JuliaSet, project->Fractal);
  }
}

TEST_F(ProjectTest, UnwritablePathIsReportedAndWritesNothing) {
  fs::create_directories("Renderings");
  fs::create_directories("folder.fractal");
  for (const char* path : {"missing/a.fractal", "folder.fractal"}) {
    Errors.clear();
    auto project = StandardProject("n", path);
    // A 2 x 2 image means a successful record would be followed by Renderings/n.png. Its absence
    // shows the failed record stops the rendering too.
    project->Image = std::make_shared<platform::TPixmap>(2, 2);
    project->Changed = 1;
    EXPECT_EQ(project->SaveToFile(), -1);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].StartsWith("Could not write file 'n': ")) << Errors[0];
    // A failed save leaves the project marked as changed.
    EXPECT_EQ(project->Changed, 1);
    EXPECT_FALSE(fs::exists("Renderings/n.png"));
  }
  // Errors is cleared on each pass, so this checks only the last case, the folder at the record's
  // path.
  EXPECT_EQ(Errors[0], "Could not write file 'n': Is a directory");
}

// A file size limit makes the disk refuse bytes, as a full disk would: at 300 bytes the record (414)
// fails while the PNG of a 1 x 1 image fits; at 2000 the record fits while a 64 x 64 noise PNG does
// not. Neither file is replaced unless the record is complete, nor the PNG unless its own is, each
// failure is reported, and no new file stays behind.
TEST_F(ProjectTest, FullDiskReplacesOnlyCompleteFilesAndOnlyWithTheRecord) {
  fs::create_directories("Renderings");
  const struct {
    rlim_t Limit;
    int Side;
    bool RecordWritten;
  } cases[] = {{300, 1, false}, {2000, 64, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Limit);
    Errors.clear();
    // Every case starts from the same old record and PNG, rewritten by the fixture.
    ASSERT_NO_FATAL_FAILURE(SaveOldPair());
    const auto oldRecord = FileBytes("a.fractal");
    const auto oldPng = FileBytes("Renderings/a.png");

    auto project = StandardProject("a", "a.fractal");
    // A width of 1000 makes the new record differ from the old one, so a replaced record can be
    // told apart.
    project->OutputWidth = 1000;
    project->Image = NoiseImage(c.Side);
    int result = 0;
    {
      // The limit is held only inside these braces, so the reads and the fixture's next save run
      // without it.
      const platform::testing::TFileSizeLimit limit(c.Limit);
      ASSERT_TRUE(limit.Set);
      result = project->SaveToFile();
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Errors, std::vector<wxString>{"Could not write file 'a': File too large"});
    EXPECT_EQ(FileBytes("a.fractal") != oldRecord, c.RecordWritten);
    EXPECT_EQ(FileBytes("Renderings/a.png"), oldPng);
    // Only the old or replaced files are listed, so a failed save leaves no partial file behind.
    EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"Renderings", "a.fractal"}));
    EXPECT_EQ(ListFolder("Renderings"), std::vector<std::string>{"a.png"});
  }
}

// The record moves into place first. When it cannot, both old files stay; when the PNG cannot, the new
// record stays and the old PNG. Either fails the save with the system's reason.
TEST_F(ProjectTest, RecordMovesFirstAndOneThatCannotLeavesBothOldFiles) {
  fs::create_directories("Renderings");
  const struct {
    const char* Failing;
    bool RecordSaved;
  } cases[] = {{"a.fractal", false}, {"Renderings/a.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Failing);
    Errors.clear();
    ASSERT_NO_FATAL_FAILURE(SaveOldPair());
    const auto oldRecord = FileBytes("a.fractal");
    const auto oldPng = FileBytes("Renderings/a.png");

    std::vector<std::string> moves;
    // Each file moves within its folder, under its own name.
    platform::FileCalls().RenameAt = [&](int fromFolder, const char* from, int toFolder, const char* to) {
      moves.emplace_back(to);
      // Only the file name is compared, since the move happens within the folder.
      if (moves.back() == fs::path(c.Failing).filename()) {
        errno = EBUSY;
        return -1;
      }
      return ::renameat(fromFolder, from, toFolder, to);
    };
    auto project = StandardProject("a", "a.fractal");
    project->OutputWidth = 1000;
    project->Image = NoiseImage(4);
    const int result = project->SaveToFile();
    // The real calls are restored before any ASSERT, so an early return cannot leave the hook
    // installed for later tests.
    platform::FileCalls() = platform::TFileCalls();

    ASSERT_FALSE(moves.empty());
    // The record is always the first move attempted, whichever case fails.
    EXPECT_EQ(moves[0], "a.fractal");
    EXPECT_EQ(FileBytes("Renderings/a.png"), oldPng);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Errors, std::vector<wxString>{"Could not write file 'a': Device or resource busy"});
    if (c.RecordSaved) {
      EXPECT_NE(FileBytes("a.fractal"), oldRecord);
    } else {
      EXPECT_EQ(FileBytes("a.fractal"), oldRecord);
      // When the record cannot move, the PNG's move is never tried: exactly one move is recorded.
      EXPECT_EQ(moves.size(), 1u);
    }
    EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"Renderings", "a.fractal"}));
    EXPECT_EQ(ListFolder("Renderings"), std::vector<std::string>{"a.png"});
  }
}

// A hard-linked record and PNG are written through every name; a dangling link gets the file it names.
TEST_F(ProjectTest, SaveKeepsTheFilesIdentity) {
  fs::create_directories("Renderings");
  fs::create_directories("real");
  auto project = StandardProject("a", "ref.fractal");
  project->Image = NoiseImage(4);
  ASSERT_EQ(project->SaveToFile(), 0);
  const auto record = FileBytes("ref.fractal");
  const auto png = FileBytes("Renderings/a.png");
  // A different image is saved so that a.png differs from png before the links are made. This
  // makes the later equality through both names meaningful.
  project->Image = NoiseImage(5);
  ASSERT_EQ(project->SaveToFile(), 0);
  const auto otherPng = FileBytes("Renderings/a.png");
  project->Image = NoiseImage(4);

  // Three bytes that cannot be a record make the overwrite visible through the second link.
  WriteFileBytes("a.fractal", {1, 2, 3});
  fs::create_hard_link("a.fractal", "b.fractal");
  fs::create_hard_link("Renderings/a.png", "Renderings/copy.png");
  project->SetPath("a.fractal");
  ASSERT_EQ(project->SaveToFile(), 0);
  for (const char* path : {"a.fractal", "b.fractal"}) {
    EXPECT_EQ(FileBytes(path), record) << path;
  }
  for (const char* path : {"Renderings/a.png", "Renderings/copy.png"}) {
    EXPECT_EQ(FileBytes(path), png) << path;
  }
  EXPECT_NE(png, otherPng);
  // Both names still point at one file, so the save wrote through the link rather than putting a
  // new file in its place.
  EXPECT_EQ(fs::hard_link_count("a.fractal"), 2u);

  // The symlink dangles into real/. The save must create real/d.fractal and keep d.fractal a link.
  fs::create_symlink("real/d.fractal", "d.fractal");
  project->SetPath("d.fractal");
  ASSERT_EQ(project->SaveToFile(), 0);
  EXPECT_TRUE(fs::is_symlink("d.fractal"));
  EXPECT_EQ(FileBytes("real/d.fractal"), record);
  EXPECT_EQ(ListFolder("real"), std::vector<std::string>{"d.fractal"});
  EXPECT_TRUE(Errors.empty());
}

// Names as long as a file name may be with ".fractal" after them.
TEST_F(ProjectTest, LongProjectNamesSave) {
  fs::create_directories("Renderings");
  // A 247-character name plus ".fractal" is 255 characters, the usual limit for one name on Linux
  // file systems. 240 leaves some room.
  for (const std::size_t length : {240u, 247u}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    auto project = StandardProject(name, name + ".fractal");
    project->Image = NoiseImage(3);
    ASSERT_EQ(project->SaveToFile(), 0);
    // The record's size does not depend on the name: it stays 414 bytes.
    EXPECT_EQ(FileBytes(name + ".fractal").size(), 414u);
    EXPECT_TRUE(platform::TPixmap::ReadPNG("Renderings/" + name + ".png"));
    fs::remove(name + ".fractal");
    // With the record removed, the folder must be otherwise empty, so no temporary name was left
    // behind.
    EXPECT_EQ(ListFolder("."), std::vector<std::string>{"Renderings"});
    EXPECT_EQ(ListFolder("Renderings"), std::vector<std::string>{name + ".png"});
    fs::remove("Renderings/" + name + ".png");
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ProjectTest, FailedSaveNamesTheSystemsReason) {
  ASSERT_EQ(StandardProject("a", "a.fractal")->SaveToFile(), 0);
  const auto oldRecord = FileBytes("a.fractal");
  fs::create_symlink("loop2.fractal", "loop1.fractal");
  fs::create_symlink("loop1.fractal", "loop2.fractal");
  ASSERT_EQ(::mkfifo("pipe.fractal", 0600), 0);
  const auto fullDisk = [] {
    platform::FileCalls().Write = [](int, const void*, std::size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
  };
  const struct {
    const char* Path;
    std::function<void()> Inject;
    const char* Reason;
  } cases[] = {{"a.fractal", fullDisk, "No space left on device"},
               {"loop1.fractal", nullptr, "Too many levels of symbolic links"},
               {"pipe.fractal", nullptr, "No such device or address"}}; // no reader
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    Errors.clear();
    if (c.Inject) {
      c.Inject();
    }
    auto project = StandardProject("a", c.Path);
    project->OutputWidth = 1000;
    EXPECT_EQ(project->SaveToFile(), -1);
    platform::FileCalls() = platform::TFileCalls();
    EXPECT_EQ(Errors, std::vector<wxString>{wxString("Could not write file 'a': ") + c.Reason});
  }
  // After all three failures, the old record is intact, the FIFO is still a FIFO and no extra file
  // appeared.
  EXPECT_EQ(FileBytes("a.fractal"), oldRecord);
  EXPECT_TRUE(fs::is_fifo("pipe.fractal"));
  EXPECT_EQ(ListFolder("."),
            (std::vector<std::string>{"a.fractal", "loop1.fractal", "loop2.fractal", "pipe.fractal"}));
}

TEST_F(ProjectTest, FilesOfTheUserBesideTheProjectSurviveASave) {
  fs::create_directories("Renderings");
  // The user's files carry the names a save might choose for its own temporaries. Two saves must
  // leave their contents and entries untouched.
  for (const char* path : {"a.fractal.tmp", "Renderings/a.png.tmp"}) {
    WriteFileBytes(path, {'m', 'i', 'n', 'e'});
  }
  auto project = StandardProject("a", "a.fractal");
  project->Image = NoiseImage(4);
  ASSERT_EQ(project->SaveToFile(), 0);
  // A second save replaces files that already exist, not just new ones.
  ASSERT_EQ(project->SaveToFile(), 0);
  for (const char* path : {"a.fractal.tmp", "Renderings/a.png.tmp"}) {
    EXPECT_EQ(FileBytes(path), (std::vector<unsigned char>{'m', 'i', 'n', 'e'})) << path;
  }
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"Renderings", "a.fractal", "a.fractal.tmp"}));
  EXPECT_EQ(ListFolder("Renderings"), (std::vector<std::string>{"a.png", "a.png.tmp"}));
  EXPECT_EQ(FileBytes("a.fractal").size(), 414u);
  ASSERT_TRUE(platform::TPixmap::ReadPNG("Renderings/a.png"));
}

TEST_F(ProjectTest, RenderingFollowsTheNameAndNeedsItsFolder) {
  auto project = StandardProject("name", "record.fractal");
  project->Image = std::make_shared<platform::TPixmap>(3, 2);
  // A single set pixel is read back later to show the PNG holds this image.
  project->Image->SetPixel(2, 1, 0x80102030);

  // Without "Renderings/": the record alone, and the rendering's failure.
  ASSERT_EQ(project->SaveToFile(), -1);
  EXPECT_EQ(FileBytes("record.fractal").size(), 414u);
  EXPECT_EQ(Errors, std::vector<wxString>{"Could not write file 'name': No such file or directory"});
  // Folder is the fixture's working folder. Its single entry is record.fractal, with no Renderings
  // folder or temporary file created.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
  Errors.clear();

  fs::create_directories("Renderings");
  ASSERT_EQ(project->SaveToFile(), 0);
  const auto png = platform::TPixmap::ReadPNG("Renderings/name.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 3);
  EXPECT_EQ(png->GetPixel(2, 1), 0x80102030u);
  EXPECT_EQ(ListFolder("Renderings"), std::vector<std::string>{"name.png"});

  // No image: the older PNG stays, and nothing is said.
  const auto oldPng = FileBytes("Renderings/name.png");
  // With no image, saving writes only the record, returns 0 and leaves the older PNG as it was.
  project->Image.reset();
  ASSERT_EQ(project->SaveToFile(), 0);
  EXPECT_EQ(FileBytes("Renderings/name.png"), oldPng);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ProjectTest, MarksWithoutAListChangeOnlyTheFlag) {
  auto project = StandardProject("p");
  // Changed is a flag, not a counter: two marks still give 1, and one unmark clears it. These
  // projects are in no list, so the flag is all that changes.
  project->MarkChanged();
  project->MarkChanged();
  EXPECT_EQ(project->Changed, 1);
  project->MarkUnchanged();
  EXPECT_EQ(project->Changed, 0);
}

TEST_F(ProjectTest, RenderOfNoPixelsOrOfASideAbove16384IsRefused) {
  const struct {
    int Width, Height;
    const char* Why;
  } cases[] = {{0, 240, "too small"},
               {320, -1, "too small"},
               {32768, 2, "too large"},
               {16385, 1, "too large"},
               {1, 16385, "too large"}};
  for (const auto& c : cases) {
    Errors.clear();
    auto project = StandardProject("p");
    project->OutputWidth = c.Width;
    project->OutputHeight = c.Height;
    EXPECT_EQ(project->Render(50), -1);
    EXPECT_FALSE(project->GetImage());
    EXPECT_EQ(Errors, std::vector<wxString>{wxString::Format(
                          "Could not render 'p': the image size %d x %d is %s", c.Width, c.Height, c.Why)});
  }
}

TEST_F(ProjectTest, FeedbackWithoutProgressWindowGoesOn) {
  // RenderFeedback is called without a project or progress window. Its result of 1 means rendering
  // goes on.
  EXPECT_EQ(TProject::RenderFeedback(30), 1);
}

} // namespace
} // namespace kelvra::studio
