// Tests of saves that a rename could not make safely: a disk that takes no new file, a file with an ACL
// and attributes of its own, a mounted record and folders that keep their entries.
#include "platform/files.h"
#include "platform/testing/command.h"
#include "studio/testing/project_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace kelvra::studio {
namespace {

namespace fs = std::filesystem;
using platform::ListFolder;
using platform::testing::CommandOutput;
using platform::testing::FileBytes;

ino_t InodeOf(const char* path) {
  struct stat status {};
  ::stat(path, &status);
  return status.st_ino;
}

mode_t ModeOf(const char* path) {
  struct stat status {};
  ::stat(path, &status);
  return status.st_mode & 07777;
}

class ProjectFilesTest : public ProjectFolderTest {
protected:
  // Project "a" saved to a.fractal with a 4 x 4 noise image and a width (1000) other than the old pair's.
  static int SaveNewPair() {
    auto project = StandardProject("a", "a.fractal");
    project->OutputWidth = 1000;
    project->Image = NoiseImage(4);
    return project->SaveToFile();
  }
};

// A full disk or a failing one refuses the new file beside the old: the old one stays as it was, and
// the save fails with the system's reason. A PNG's failure comes after the new record is in place.
TEST_F(ProjectFilesTest, NewFileThatCannotBeMadeLeavesTheOldOne) {
  fs::create_directories("Renderings");
  const struct {
    const char* Failing;
    int Error;
    const char* Reason;
  } cases[] = {{"a.fractal", ENOSPC, "No space left on device"},
               {"a.fractal", EIO, "Input/output error"},
               {"Renderings/a.png", ENOSPC, "No space left on device"},
               {"Renderings/a.png", EIO, "Input/output error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Failing) + " " + std::strerror(c.Error));
    Errors.clear();
    ASSERT_NO_FATAL_FAILURE(SaveOldPair());
    const auto oldRecord = FileBytes("a.fractal");
    const auto oldPng = FileBytes("Renderings/a.png");
    // The new file is made in the target's folder, under the target's name and more.
    const std::string refused = fs::path(c.Failing).filename().string() + ".";
    platform::FileCalls().OpenAt = [&](int folder, const char* name, int flags, mode_t mode) {
      if ((flags & O_CREAT) != 0 && std::string(name).rfind(refused, 0) == 0) {
        errno = c.Error;
        return -1;
      }
      return ::openat(folder, name, flags, mode);
    };
    const int result = SaveNewPair();
    platform::FileCalls() = platform::TFileCalls();

    EXPECT_EQ(result, -1);
    EXPECT_EQ(Errors, std::vector<wxString>{wxString("Could not write file 'a': ") + c.Reason});
    if (std::string(c.Failing) == "a.fractal") {
      EXPECT_EQ(FileBytes("a.fractal"), oldRecord) << "the record was written in place";
    } else {
      EXPECT_NE(FileBytes("a.fractal"), oldRecord);
    }
    EXPECT_EQ(FileBytes("Renderings/a.png"), oldPng) << "the PNG was written in place";
    EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"Renderings", "a.fractal"}));
    EXPECT_EQ(ListFolder("Renderings"), std::vector<std::string>{"a.png"});
  }
}

// What getfacl and getfattr tell of the files.
std::string AttributesOf(const std::string& paths) {
  return CommandOutput("getfacl --absolute-names --numeric " + paths + " 2>&1").value_or("no getfacl") +
         CommandOutput("getfattr --absolute-names -d -m - " + paths + " 2>&1").value_or("no getfattr");
}

// The replaced files read the same to getfacl and getfattr: a named user keeps the access the ACL gave,
// the owning group keeps its own (the group bits of the mode being the ACL's mask), and a folder's
// default ACL adds nothing to a record that had no ACL.
TEST_F(ProjectFilesTest, ReplacedFilesKeepTheirAclAndAttributesAndGainNone) {
  fs::create_directories("Renderings");
  ASSERT_NO_FATAL_FAILURE(SaveOldPair());
  if (!CommandOutput("setfacl -m u:65534:rw-,g::r--,m::rw- a.fractal 2>&1")) {
    GTEST_SKIP() << "no ACLs on " << Folder << " (or no setfacl)";
  }
  ASSERT_TRUE(CommandOutput("setfattr -n user.origin -v record a.fractal 2>&1"));
  ASSERT_TRUE(CommandOutput("setfattr -n user.origin -v rendering Renderings/a.png 2>&1"));
  fs::create_directories("shared");
  auto shared = StandardProject("b", "shared/b.fractal");
  ASSERT_EQ(shared->SaveToFile(), 0);
  ASSERT_TRUE(CommandOutput("setfacl -d -m u:65534:rwx shared 2>&1"));

  const std::string files = "a.fractal Renderings/a.png shared/b.fractal";
  const std::string before = AttributesOf(files);
  ASSERT_NE(before.find("user:65534:rw-"), std::string::npos) << before;
  ASSERT_NE(before.find("user.origin=\"rendering\""), std::string::npos) << before;
  const mode_t recordMode = ModeOf("a.fractal");
  const ino_t recordInode = InodeOf("a.fractal");

  ASSERT_EQ(SaveNewPair(), 0);
  ASSERT_EQ(shared->SaveToFile(), 0);
  EXPECT_EQ(AttributesOf(files), before);
  EXPECT_EQ(ModeOf("a.fractal"), recordMode);
  EXPECT_NE(InodeOf("a.fractal"), recordInode) << "the record was written in place, not moved";
  EXPECT_EQ(FileBytes("a.fractal").at(1), 0x03) << "1000 is 0x3E8";
  EXPECT_TRUE(Errors.empty());
}

// A new record or PNG is made as any new file in its folder: where the folder has a default ACL, the
// ACL's mask follows the mode given to open, not the umask.
TEST_F(ProjectFilesTest, NewFilesGetWhatAnyNewFileInTheirFolderGets) {
  fs::create_directories("Renderings");
  fs::create_directories("records");
  if (!CommandOutput("setfacl -d -m u:65534:rw-,g::rw-,o::---,m::rwx Renderings records 2>&1")) {
    GTEST_SKIP() << "no ACLs on " << Folder << " (or no setfacl)";
  }
  const mode_t oldMask = ::umask(022);
  for (const char* plain : {"Renderings/plain", "records/plain"}) {
    const int descriptor = ::open(plain, O_WRONLY | O_CREAT | O_EXCL, 0666);
    EXPECT_GE(descriptor, 0) << plain;
    ::close(descriptor);
  }
  auto project = StandardProject("a", "records/a.fractal");
  project->Image = NoiseImage(4);
  const int result = project->SaveToFile();
  ::umask(oldMask);
  ASSERT_EQ(result, 0);
  EXPECT_TRUE(Errors.empty());

  const auto aclOf = [](const char* path) {
    return CommandOutput(std::string("getfacl --omit-header --numeric ") + path + " 2>&1")
        .value_or("no getfacl");
  };
  const std::string plain = aclOf("Renderings/plain");
  ASSERT_NE(plain.find("mask::rw-"), std::string::npos) << plain;
  EXPECT_EQ(aclOf("Renderings/a.png"), plain);
  EXPECT_EQ(aclOf("records/a.fractal"), aclOf("records/plain"));
  EXPECT_EQ(ModeOf("Renderings/a.png"), ModeOf("Renderings/plain"));
  EXPECT_EQ(ModeOf("records/a.fractal"), ModeOf("records/plain"));
}

// A folder flag of the file system's, set while the guard lives.
class TFolderFlag {
public:
  TFolderFlag(const char* folder, int flag) : Folder(folder), Flag(flag) { Set = Change(flag); }
  ~TFolderFlag() {
    if (Set) {
      Change(0);
    }
  }
  TFolderFlag(const TFolderFlag&) = delete;
  TFolderFlag& operator=(const TFolderFlag&) = delete;
  bool Set = false;

private:
  bool Change(int to) const {
    const int descriptor = ::open(Folder, O_RDONLY | O_DIRECTORY);
    int flags = 0;
    const bool changed = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags = (flags & ~Flag) | to, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
    if (descriptor >= 0) {
      ::close(descriptor);
    }
    return changed;
  }
  const char* Folder;
  int Flag;
};

// A file mounted over the record, while the guard lives.
class TBindMount {
public:
  TBindMount(const char* source, const char* target) : Target(target) {
    Set = ::mount(source, target, nullptr, MS_BIND, nullptr) == 0;
  }
  ~TBindMount() {
    if (Set) {
      ::umount2(Target, MNT_DETACH);
    }
  }
  TBindMount(const TBindMount&) = delete;
  TBindMount& operator=(const TBindMount&) = delete;
  bool Set = false;

private:
  const char* Target;
};

// A rename can replace neither a record mounted at its path, as containers mount single files, nor a
// file in a folder that keeps its entries: such files are written in place, and nothing is left beside.
TEST_F(ProjectFilesTest, MountedRecordAndAppendOnlyFoldersAreWrittenInPlace) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root mounts files and flags folders";
  }
  fs::create_directories("Renderings");
  ASSERT_NO_FATAL_FAILURE(SaveOldPair());
  fs::copy_file("a.fractal", "mounted.fractal");
  {
    const TBindMount mount("mounted.fractal", "a.fractal");
    if (!mount.Set) {
      GTEST_SKIP() << "no bind mount: " << std::strerror(errno);
    }
    EXPECT_EQ(SaveNewPair(), 0);
    EXPECT_TRUE(Errors.empty());
  }
  EXPECT_EQ(FileBytes("mounted.fractal").at(1), 0x03) << "the mounted record got the new bytes";
  EXPECT_EQ(ListFolder("."), (std::vector<std::string>{"Renderings", "a.fractal", "mounted.fractal"}));
  EXPECT_EQ(ListFolder("Renderings"), std::vector<std::string>{"a.png"});

  fs::create_directories("box");
  fs::remove("Renderings/a.png");
  ASSERT_NO_FATAL_FAILURE(SaveOldPair());
  fs::rename("a.fractal", "box/a.fractal");
  const ino_t record = InodeOf("box/a.fractal");
  const ino_t rendering = InodeOf("Renderings/a.png");
  const TFolderFlag box("box", FS_APPEND_FL);
  const TFolderFlag renderings("Renderings", FS_APPEND_FL);
  if (!box.Set || !renderings.Set) {
    GTEST_SKIP() << "no append-only folders on " << Folder;
  }
  for (const char* name : {"a", "a", "new"}) {
    SCOPED_TRACE(name);
    auto project = StandardProject(name, std::string("box/") + name + ".fractal");
    project->OutputWidth = 1000;
    project->Image = NoiseImage(4);
    EXPECT_EQ(project->SaveToFile(), 0);
  }
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(InodeOf("box/a.fractal"), record);
  EXPECT_EQ(InodeOf("Renderings/a.png"), rendering);
  for (const char* path : {"box/a.fractal", "box/new.fractal"}) {
    EXPECT_EQ(FileBytes(path).size(), 414u) << path;
    EXPECT_EQ(FileBytes(path).at(1), 0x03) << path;
  }
  for (const char* path : {"Renderings/a.png", "Renderings/new.png"}) {
    const auto png = platform::TPixmap::ReadPNG(path);
    ASSERT_TRUE(png) << path;
    EXPECT_EQ(png->GetPixel(3, 3), NoiseImage(4)->GetPixel(3, 3)) << path;
  }
  EXPECT_EQ(ListFolder("box"), (std::vector<std::string>{"a.fractal", "new.fractal"}));
  EXPECT_EQ(ListFolder("Renderings"), (std::vector<std::string>{"a.png", "new.png"}));
}

} // namespace
} // namespace kelvra::studio
