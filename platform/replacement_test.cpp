// Tests of TReplacement: unique new files that overwrite nothing, their mode, the move, and the
// targets written in place.
#include "platform/filecalls.h"
#include "platform/replacement.h"
#include "platform/testing/filebytes.h"
#include "platform/testing/folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::WriteFileBytes;

class Replacement : public testing::FolderTest {
protected:
  void TearDown() override {
    FileCalls() = TFileCalls();
    FolderTest::TearDown();
  }
};

using Bytes = std::vector<unsigned char>;

// Writes bytes to path through a replacement; whether they are in place.
bool Replace(const std::string& path, const Bytes& bytes) {
  auto replacement = TReplacement::Open(path);
  return replacement && std::fwrite(bytes.data(), 1, bytes.size(), replacement->File()) == bytes.size() &&
         replacement->Commit();
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status;
}

mode_t ModeOf(int descriptor) {
  struct stat status {};
  ::fstat(descriptor, &status);
  return status.st_mode & 07777;
}

// The umask while it lives.
class TUmask {
public:
  explicit TUmask(mode_t mask) : Old(::umask(mask)) {}
  ~TUmask() { ::umask(Old); }
  TUmask(const TUmask&) = delete;
  TUmask& operator=(const TUmask&) = delete;

private:
  mode_t Old;
};

TEST_F(Replacement, NewFilesHaveNamesOfTheirOwnAndOverwriteNothing) {
  const std::string path = PathOf("a.bin");
  WriteFileBytes(path, {1});
  WriteFileBytes(path + ".tmp", {2}); // the user's own file
  auto first = TReplacement::Open(path);
  auto second = TReplacement::Open(path);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->TemporaryName(), second->TemporaryName());
  for (const auto* replacement : {first.get(), second.get()}) {
    EXPECT_TRUE(fs::exists(Dir / replacement->TemporaryName()));
    EXPECT_NE(replacement->TemporaryName(), "a.bin.tmp");
  }
  EXPECT_EQ(Names().size(), 4u);

  std::fputc(3, first->File());
  ASSERT_TRUE(first->Finish());
  EXPECT_EQ(first->File(), nullptr);
  EXPECT_EQ(FileBytes(path), std::vector<unsigned char>{1}) << "finished, not yet in place";
  ASSERT_TRUE(first->Commit());
  EXPECT_EQ(FileBytes(path), std::vector<unsigned char>{3});
  second.reset();
  EXPECT_EQ(FileBytes(path + ".tmp"), std::vector<unsigned char>{2});
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.bin", "a.bin.tmp"}));
}

TEST_F(Replacement, NewTargetGetsTheModeOfAnyNewFile) {
  const mode_t old = ::umask(027);
  WriteFileBytes(PathOf("plain.bin"), {});
  auto replacement = TReplacement::Open(PathOf("new.bin"));
  ::umask(old);
  ASSERT_TRUE(replacement);
  ASSERT_TRUE(replacement->Commit());
  EXPECT_EQ(fs::status(PathOf("new.bin")).permissions(), fs::status(PathOf("plain.bin")).permissions());
  EXPECT_EQ(fs::status(PathOf("new.bin")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Another user may not open an existing target's new file while it is being made: it is created for its
// owner alone and has its final mode before its first byte. A new target's is made as any new file.
TEST_F(Replacement, NewFileIsTheOwnersAloneUntilItHasItsModeAndThatBeforeAnyByte) {
  const TUmask mask(0);
  std::vector<mode_t> created;
  std::vector<mode_t> writing;
  FileCalls().OpenAt = [&](int folder, const char* name, int flags, mode_t mode) {
    const int descriptor = ::openat(folder, name, flags, mode);
    if (descriptor >= 0 && (flags & O_CREAT) != 0) {
      created.push_back(ModeOf(descriptor));
    }
    return descriptor;
  };
  FileCalls().Write = [&](int descriptor, const void* bytes, std::size_t count) {
    writing.push_back(ModeOf(descriptor));
    return ::write(descriptor, bytes, count);
  };
  const struct {
    const char* Name;
    mode_t Old; // 0: no old file, made as any new file
    mode_t Created;
    mode_t Final;
  } cases[] = {
      {"private.bin", 0600, 0600, 0600}, {"shared.bin", 0664, 0600, 0664}, {"new.bin", 0, 0666, 0666}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    created.clear();
    writing.clear();
    if (c.Old != 0) {
      WriteFileBytes(PathOf(c.Name), {9});
      ::chmod(PathOf(c.Name).c_str(), c.Old);
    }
    ASSERT_TRUE(Replace(PathOf(c.Name), {1, 2, 3}));
    EXPECT_EQ(created, std::vector<mode_t>{c.Created});
    ASSERT_FALSE(writing.empty());
    for (const mode_t mode : writing) {
      EXPECT_EQ(mode, c.Final);
    }
    EXPECT_EQ(StatusOf(PathOf(c.Name)).st_mode & 07777, c.Final);
  }
}

// A move would split a hard link, give the file another owner or need a folder that takes a new file:
// such files get the new bytes over their old ones, cut to the new length, and stay the file they were.
TEST_F(Replacement, TargetsThatAMoveWouldChangeAreWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  const auto refuseNewFiles = [] {
    FileCalls().OpenAt = [](int folder, const char* name, int flags, mode_t mode) {
      if ((flags & O_CREAT) != 0) {
        errno = EACCES;
        return -1;
      }
      return ::openat(folder, name, flags, mode);
    };
  };
  const auto refuseOwners = [] {
    FileCalls().Fchown = [](int, uid_t, gid_t) {
      errno = EPERM;
      return -1;
    };
  };
  const struct {
    const char* Name;
    bool Linked;
    bool OtherOwner; // set up as root only
    std::function<void()> Inject;
    bool InPlace;
  } cases[] = {{"linked", true, false, nullptr, true},
               {"folder takes no new file", false, false, refuseNewFiles, true},
               {"owner not to be given", false, true, refuseOwners, true},
               {"owner taken over", false, true, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.OtherOwner && !root) {
      continue; // only root makes a file of another user
    }
    const std::string path = PathOf("a.bin");
    WriteFileBytes(path, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    ::chmod(path.c_str(), 0640);
    if (c.Linked) {
      fs::create_hard_link(path, PathOf("b.bin"));
    }
    if (c.OtherOwner) {
      ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    }
    const struct stat old = StatusOf(path);
    if (c.Inject) {
      c.Inject();
    }
    ASSERT_TRUE(Replace(path, {1, 2, 3}));
    FileCalls() = TFileCalls();
    const struct stat now = StatusOf(path);
    EXPECT_EQ(FileBytes(path), (Bytes{1, 2, 3}));
    EXPECT_EQ(now.st_ino == old.st_ino, c.InPlace);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    if (c.Linked) {
      EXPECT_EQ(FileBytes(PathOf("b.bin")), (Bytes{1, 2, 3}));
      EXPECT_EQ(now.st_nlink, 2u);
    }
    const std::vector<std::string> names =
        c.Linked ? std::vector<std::string>{"a.bin", "b.bin"} : std::vector<std::string>{"a.bin"};
    EXPECT_EQ(Names(), names);
    fs::remove(PathOf("b.bin"));
  }
}

// Only a refusal by permission, or a mode that the file system cannot set, makes a move change the
// file, and so writes it in place; any other failure to make or prepare the new file (a full disk, an
// I/O error, no descriptor left) leaves the target as it was and tells why.
TEST_F(Replacement, OnlyARefusalByPermissionTurnsTheMoveIntoAWriteInPlace) {
  const bool root = ::geteuid() == 0;
  const auto failCreate = [](int error) {
    FileCalls().OpenAt = [error](int folder, const char* name, int flags, mode_t mode) {
      if ((flags & O_CREAT) != 0) {
        errno = error;
        return -1;
      }
      return ::openat(folder, name, flags, mode);
    };
  };
  const auto failFchown = [](int error) {
    FileCalls().Fchown = [error](int, uid_t, gid_t) {
      errno = error;
      return -1;
    };
  };
  const auto failAttribute = [](int error) {
    FileCalls().Fsetxattr = [error](int, const char*, const void*, std::size_t) {
      errno = error;
      return -1;
    };
  };
  const auto failFchmod = [](int error) {
    FileCalls().Fchmod = [error](int, mode_t) {
      errno = error;
      return -1;
    };
  };
  const struct {
    const char* Step;
    std::function<void(int)> Inject;
    int Error;
    bool InPlace; // false: not written at all
  } cases[] = {{"create", failCreate, EPERM, true},         {"create", failCreate, ENOSPC, false},
               {"create", failCreate, EDQUOT, false},       {"create", failCreate, EIO, false},
               {"create", failCreate, EMFILE, false},       {"fchown", failFchown, EACCES, true},
               {"fchown", failFchown, EIO, false},          {"attribute", failAttribute, EPERM, true},
               {"attribute", failAttribute, ENOTSUP, true}, {"attribute", failAttribute, ENOSPC, false},
               {"fchmod", failFchmod, EPERM, true},         {"fchmod", failFchmod, ENOSYS, true},
               {"fchmod", failFchmod, EOPNOTSUPP, true},    {"fchmod", failFchmod, EIO, false}};
  const std::string path = PathOf("a.bin");
  const Bytes old{9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Step) + " " + std::strerror(c.Error));
    WriteFileBytes(path, old);
    ::chmod(path.c_str(), 0640); // a mode the new file is made without
    const bool fchown = std::string(c.Step) == "fchown";
    if (fchown && !root) {
      continue; // only root makes a file of another user
    }
    if (fchown) {
      ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
    }
    if (::setxattr(path.c_str(), "user.kept", "1", 1, 0) != 0) {
      ASSERT_EQ(errno, ENOTSUP);
      if (std::string(c.Step) == "attribute") {
        continue; // a file system without attributes of the user's
      }
    }
    const ino_t inode = StatusOf(path).st_ino;
    c.Inject(c.Error);
    errno = 0;
    auto replacement = TReplacement::Open(path);
    if (c.InPlace) {
      ASSERT_TRUE(replacement);
      EXPECT_TRUE(replacement->InPlace());
      std::fwrite("\1\2\3", 1, 3, replacement->File());
      EXPECT_TRUE(replacement->Commit());
      EXPECT_EQ(FileBytes(path), (Bytes{1, 2, 3}));
    } else {
      EXPECT_FALSE(replacement);
      EXPECT_EQ(errno, c.Error);
      EXPECT_EQ(FileBytes(path), old);
    }
    replacement.reset();
    FileCalls() = TFileCalls();
    EXPECT_EQ(StatusOf(path).st_ino, inode);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
    fs::remove(path);
  }
}

// A file system that sets no modes (FAT through FUSE) fails every fchmod: a new file made with the mode
// it needs is moved into place without one.
TEST_F(Replacement, ModeThatIsRightAlreadyIsNotSetAgain) {
  int calls = 0;
  FileCalls().Fchmod = [&](int, mode_t) {
    ++calls;
    errno = ENOSYS;
    return -1;
  };
  const std::string path = PathOf("a.bin");
  WriteFileBytes(path, {9, 9});
  ::chmod(path.c_str(), 0600);
  const ino_t inode = StatusOf(path).st_ino;
  ASSERT_TRUE(Replace(path, {1}));
  EXPECT_EQ(calls, 0);
  EXPECT_NE(StatusOf(path).st_ino, inode) << "written in place, not moved";
  EXPECT_EQ(FileBytes(path), Bytes{1});
  EXPECT_EQ(StatusOf(path).st_mode & 07777, 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
}

// A kernel setting, set while the guard lives and then set back; Set tells whether it could be. The
// guards of all test processes take turns through a lock, so that the setting stays as set while one
// lives (one at a time in a process).
class TKernelSetting {
public:
  TKernelSetting(const char* path, const std::string& value)
      : Path(path), Lock(::open("/tmp/kelvra-kernel-setting.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (Lock < 0 || ::flock(Lock, LOCK_EX) != 0) {
      return;
    }
    std::ifstream in(Path);
    Set = static_cast<bool>(std::getline(in, Old)) && Write(value);
  }
  ~TKernelSetting() {
    if (Set) {
      Write(Old);
    }
    if (Lock >= 0) {
      ::close(Lock); // and with it the lock
    }
  }
  TKernelSetting(const TKernelSetting&) = delete;
  TKernelSetting& operator=(const TKernelSetting&) = delete;
  bool Set = false;

private:
  bool Write(const std::string& value) const {
    std::ofstream out(Path);
    out << value << '\n';
    out.close();
    return static_cast<bool>(out);
  }
  std::string Path;
  std::string Old;
  int Lock;
};

// Where the kernel protects links, another user's link in a sticky folder that anyone may write is
// followed by nobody else: the replacement fails as a plain open would, and neither the file it names
// nor a file named by a dangling one is written. Without the protection, links lead on as ever.
TEST_F(Replacement, LinksTheKernelRefusesToFollowAreNotFollowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root makes another user's link and sets the kernel's link protection";
  }
  const fs::path shared = Dir / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = PathOf("victim.txt");
  WriteFileBytes(victim, {'m', 'i', 'n', 'e'});
  const std::string planted = (shared / "a.png").string();
  const std::string dangling = (shared / "b.png").string();
  fs::create_symlink(victim, planted);
  fs::create_symlink(PathOf("made.txt"), dangling);
  for (const std::string& link : {planted, dangling}) {
    ASSERT_EQ(::lchown(link.c_str(), 4242, 4242), 0);
  }
  {
    const TKernelSetting protect("/proc/sys/fs/protected_symlinks", "1");
    if (!protect.Set) {
      GTEST_SKIP() << "the kernel's link protection cannot be set here";
    }
    ASSERT_EQ(::access(planted.c_str(), F_OK), -1) << "the kernel follows the link";
    for (const std::string& link : {planted, dangling}) {
      SCOPED_TRACE(link);
      errno = 0;
      EXPECT_FALSE(TReplacement::Open(link));
      EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(FileBytes(victim), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(fs::exists(PathOf("made.txt")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"shared", "victim.txt"}));
  }
  const TKernelSetting follow("/proc/sys/fs/protected_symlinks", "0");
  ASSERT_TRUE(follow.Set);
  ASSERT_TRUE(Replace(planted, {1}));
  ASSERT_TRUE(Replace(dangling, {2}));
  EXPECT_EQ(FileBytes(victim), Bytes{1});
  EXPECT_EQ(FileBytes(PathOf("made.txt")), Bytes{2});
}

// Which links the kernel follows, by where they lie: with the protection on, it judges a link that ends
// the path, or ends the text of a link that does, by its owner and its folder, and it never judges a
// link in the middle of a path. The replacement must follow just those that a plain open follows.
TEST_F(Replacement, LinksAreFollowedWhereTheKernelFollowsThem) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root makes links and folders of other users and sets the kernel's link protection";
  }
  const struct {
    mode_t Mode;
    uid_t Owner;
  } folders[] = {{01777, 0}, {01777, 4343}, {0777, 4343}, {01775, 4343}};
  const uid_t linkOwners[] = {0, 4242, 4343};
  enum TPlace { End, EndOfALinksText, Middle };
  fs::create_directories(Dir / "real");
  WriteFileBytes(PathOf("real/file"), {1});
  fs::create_symlink(Dir / "shared" / "link", Dir / "mine"); // root's own, in root's folder
  bool refusedOnce = false;
  for (const char* protection : {"0", "1"}) {
    const TKernelSetting setting("/proc/sys/fs/protected_symlinks", protection);
    if (!setting.Set) {
      GTEST_SKIP() << "the kernel's link protection cannot be set here";
    }
    for (const auto& folder : folders) {
      for (const uid_t owner : linkOwners) {
        for (const TPlace place : {End, EndOfALinksText, Middle}) {
          SCOPED_TRACE(std::string("protection ") + protection + ", folder " + std::to_string(folder.Mode) +
                       " of " + std::to_string(folder.Owner) + ", link of " + std::to_string(owner) +
                       ", place " + std::to_string(place));
          const fs::path shared = Dir / "shared";
          fs::remove_all(shared);
          fs::create_directories(shared);
          ASSERT_EQ(::chown(shared.c_str(), folder.Owner, folder.Owner), 0);
          ASSERT_EQ(::chmod(shared.c_str(), folder.Mode), 0);
          const fs::path link = shared / "link";
          fs::create_symlink(place == Middle ? Dir / "real" : Dir / "real" / "file", link);
          ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
          const std::string path = place == End               ? link.string()
                                   : place == EndOfALinksText ? PathOf("mine")
                                                              : (link / "file").string();

          const int kernel = ::open(path.c_str(), O_PATH | O_CLOEXEC);
          const bool kernelRefuses = kernel < 0 && errno == EACCES;
          ASSERT_TRUE(kernel >= 0 || kernelRefuses) << std::strerror(errno);
          if (kernel >= 0) {
            ::close(kernel);
          }
          refusedOnce = refusedOnce || kernelRefuses;
          errno = 0;
          const bool opened = static_cast<bool>(TReplacement::Open(path));
          EXPECT_EQ(opened, !kernelRefuses);
          if (!opened) {
            EXPECT_EQ(errno, EACCES);
          }
        }
      }
    }
  }
  EXPECT_TRUE(refusedOnce) << "the kernel refused no link: the table shows nothing";
  EXPECT_EQ(FileBytes(PathOf("real/file")), Bytes{1});
  EXPECT_EQ(ListFolder(PathOf("real")), std::vector<std::string>{"file"});
}

// Another user's link put at the target's path in a sticky folder that anyone may write, right after
// any of the replacement's looks at its paths, is never followed: neither the user's file that it names
// nor a missing file that it names is written, as with a plain open, which either refuses the link or
// has made the file before the link can be put there. The path then holds the link (the replacement
// refused it) or the new bytes.
TEST_F(Replacement, LinkPutInPlaceAfterALookIsNotFollowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root makes another user's link and sets the kernel's link protection";
  }
  const TKernelSetting protect("/proc/sys/fs/protected_symlinks", "1");
  if (!protect.Set) {
    GTEST_SKIP() << "the kernel's link protection cannot be set here";
  }
  const fs::path shared = Dir / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = PathOf("victim.txt");
  const Bytes mine{'m', 'i', 'n', 'e'};
  const std::string planted = (shared / "a.png").string();
  // The target's path itself, and a link of the user's own that names it.
  fs::create_symlink(planted, Dir / "mine.png");
  for (const std::string& path : {planted, PathOf("mine.png")}) {
    for (const std::string& named : {victim, PathOf("made.txt")}) {
      int looks = 0;
      for (int plantAfter = 1; plantAfter <= looks + 1; ++plantAfter) {
        SCOPED_TRACE(path + " -> " + named + ", put after look " + std::to_string(plantAfter));
        fs::remove(planted); // a new file that the last round made without a link
        WriteFileBytes(victim, mine);
        looks = 0;
        const auto look = [&, plantAfter](int result) {
          const int error = errno;
          if (++looks == plantAfter) {
            EXPECT_EQ(::symlink(named.c_str(), planted.c_str()), 0);
            EXPECT_EQ(::lchown(planted.c_str(), 4242, 4242), 0);
          }
          errno = error;
          return result;
        };
        FileCalls().OpenAt = [&](int folder, const char* name, int flags, mode_t mode) {
          return look(::openat(folder, name, flags, mode));
        };
        errno = 0;
        const bool replaced = Replace(path, {1});
        const int error = errno;
        FileCalls() = TFileCalls();
        if (looks < plantAfter) {
          break; // no look left to follow with the link
        }
        EXPECT_EQ(FileBytes(victim), mine);
        EXPECT_FALSE(fs::exists(PathOf("made.txt")));
        if (replaced) {
          EXPECT_FALSE(fs::is_symlink(planted));
          EXPECT_EQ(FileBytes(planted), Bytes{1});
        } else {
          EXPECT_EQ(error, EACCES);
          EXPECT_TRUE(fs::is_symlink(planted));
        }
        EXPECT_EQ(ListFolder(shared.string()), std::vector<std::string>{"a.png"});
      }
    }
  }
}

// Sets every file call to do what the system does, then to run after (errno kept as the call left it).
void AfterEachFileCall(const std::function<void()>& after) {
  const auto then = [after](auto result) {
    const int error = errno;
    after();
    errno = error;
    return result;
  };
  FileCalls().OpenAt = [then](int folder, const char* name, int flags, mode_t mode) {
    return then(::openat(folder, name, flags, mode));
  };
  FileCalls().Write = [then](int descriptor, const void* bytes, std::size_t count) {
    return then(::write(descriptor, bytes, count));
  };
  FileCalls().Fchown = [then](int descriptor, uid_t owner, gid_t group) {
    return then(::fchown(descriptor, owner, group));
  };
  FileCalls().Fchmod = [then](int descriptor, mode_t mode) { return then(::fchmod(descriptor, mode)); };
  FileCalls().RenameAt = [then](int fromFolder, const char* from, int toFolder, const char* to) {
    return then(::renameat(fromFolder, from, toFolder, to));
  };
  FileCalls().UnlinkAt = [then](int folder, const char* name, int flags) {
    return then(::unlinkat(folder, name, flags));
  };
  FileCalls().Fsetxattr = [then](int descriptor, const char* name, const void* value, std::size_t size) {
    return then(::fsetxattr(descriptor, name, value, size, 0));
  };
}

// Another user's folder on the path, swapped for a link to a folder of the user's right after any of the
// save's file calls, draws nothing of the save there: the save goes on in the folder whose file it opened,
// as a plain open that resolved the path at that moment would, and the user's file of the same name keeps
// its bytes, owner and mode. A save that fails leaves no new file in either folder.
TEST_F(Replacement, FolderSwappedDuringTheSaveLeavesTheOtherFolderAlone) {
  const bool root = ::geteuid() == 0;
  const fs::path share = Dir / "share";
  const fs::path theirs = share / "b";
  const fs::path moved = share / "b.old";
  const fs::path mine = Dir / "a";
  const Bytes myBytes{'m', 'i', 'n', 'e'};
  const Bytes theirBytes{'o', 'l', 'd'};
  const struct {
    const char* Name;
    bool Existing; // another user's file, set up as root only
    bool WriteFails;
  } cases[] = {{"another user's file", true, false},
               {"another user's file, disk full", true, true},
               {"new file", false, false},
               {"new file, disk full", false, true}};
  for (const auto& c : cases) {
    if (c.Existing && !root) {
      continue;
    }
    int calls = 0;
    for (int swapAfter = 1; swapAfter <= calls + 1; ++swapAfter) {
      SCOPED_TRACE(std::string(c.Name) + ", swapped after call " + std::to_string(swapAfter));
      fs::remove_all(share);
      fs::remove_all(mine);
      fs::create_directories(theirs);
      fs::create_directories(mine);
      ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
      ASSERT_EQ(::chmod(mine.c_str(), 0700), 0);
      WriteFileBytes((mine / "x.png").string(), myBytes);
      ASSERT_EQ(::chmod((mine / "x.png").c_str(), 0600), 0);
      if (c.Existing) {
        WriteFileBytes((theirs / "x.png").string(), theirBytes);
        ASSERT_EQ(::chown((theirs / "x.png").c_str(), 4242, 4242), 0);
        ASSERT_EQ(::chmod((theirs / "x.png").c_str(), 0666), 0);
        ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
      }
      const struct stat before = StatusOf((mine / "x.png").string());
      calls = 0;
      const auto swap = [&] {
        if (++calls == swapAfter) {
          EXPECT_EQ(::rename(theirs.c_str(), moved.c_str()), 0);
          EXPECT_EQ(::symlink(mine.c_str(), theirs.c_str()), 0);
        }
      };
      AfterEachFileCall(swap);
      if (c.WriteFails) {
        FileCalls().Write = [&](int, const void*, std::size_t) -> ssize_t {
          swap();
          errno = ENOSPC;
          return -1;
        };
      }
      const bool saved = Replace((theirs / "x.png").string(), {1, 2, 3});
      FileCalls() = TFileCalls();
      if (calls < swapAfter) {
        break; // the save made no call to swap after
      }

      const struct stat after = StatusOf((mine / "x.png").string());
      EXPECT_EQ(FileBytes((mine / "x.png").string()), myBytes);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(after.st_mode & 07777, 0600u);
      EXPECT_EQ(ListFolder(mine.string()), std::vector<std::string>{"x.png"});
      EXPECT_EQ(saved, !c.WriteFails);
      const std::string used = (moved / "x.png").string();
      if (saved) {
        EXPECT_EQ(FileBytes(used), (Bytes{1, 2, 3}));
      } else if (c.Existing) {
        EXPECT_EQ(FileBytes(used), theirBytes);
      }
      if (c.Existing) {
        EXPECT_EQ(StatusOf(used).st_uid, 4242u);
        EXPECT_EQ(StatusOf(used).st_mode & 07777, 0666u);
      }
      EXPECT_EQ(ListFolder(moved.string()),
                saved || c.Existing ? std::vector<std::string>{"x.png"} : std::vector<std::string>{});
    }
  }
}

// Where the kernel protects files in sticky folders, a regular file or a FIFO there that is neither the
// user's nor the folder owner's is refused to an open that would create it: in a folder that anyone may
// write, and with the setting 2 in one that its group may write. A save is refused just where such a
// plain open is, for root too, and then changes nothing; a FIFO without a reader is refused before it is
// found to have none.
TEST_F(Replacement, FilesOfOthersInStickyFoldersAreRefusedWhereTheKernelRefusesThem) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root makes files and folders of other users and sets the kernel's protections";
  }
  const mode_t folderModes[] = {01777, 01770, 0777};
  const uid_t fileOwners[] = {0, 4343, 4242}; // root, the folder's owner, another user
  const fs::path shared = Dir / "shared";
  const std::string file = (shared / "file").string();
  const std::string twin = (shared / "twin").string();
  const Bytes old{'o', 'l', 'd'};
  bool refusedOnce = false;
  for (const bool fifo : {false, true}) {
    for (const char* protection : {"0", "1", "2"}) {
      const TKernelSetting setting(fifo ? "/proc/sys/fs/protected_fifos" : "/proc/sys/fs/protected_regular",
                                   protection);
      if (!setting.Set) {
        GTEST_SKIP() << "the kernel's protection of files in sticky folders cannot be set here";
      }
      for (const mode_t folderMode : folderModes) {
        for (const uid_t owner : fileOwners) {
          char folder[8];
          std::snprintf(folder, sizeof folder, "%04o", static_cast<unsigned>(folderMode));
          SCOPED_TRACE(std::string(fifo ? "FIFO" : "file") + ", protection " + protection + ", folder " +
                       folder + ", owner " + std::to_string(owner));
          fs::remove_all(shared);
          fs::create_directories(shared);
          ASSERT_EQ(::chown(shared.c_str(), 4343, 4343), 0);
          ASSERT_EQ(::chmod(shared.c_str(), folderMode), 0);
          for (const std::string& path : {file, twin}) {
            if (fifo) {
              ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
            } else {
              WriteFileBytes(path, old);
            }
            ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
          }

          const int plain =
              ::open(twin.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
          const int plainError = plain < 0 ? errno : 0;
          if (plain >= 0) {
            ::close(plain);
          }
          refusedOnce = refusedOnce || plainError == EACCES;
          errno = 0;
          auto replacement = TReplacement::Open(file);
          const int error = replacement ? 0 : errno;
          EXPECT_EQ(error, plainError) << std::strerror(error) << " for the save, "
                                       << std::strerror(plainError) << " for a plain open";
          if (replacement) {
            std::fputc(1, replacement->File());
            EXPECT_TRUE(replacement->Commit());
            EXPECT_EQ(FileBytes(file), Bytes{1});
          } else if (!fifo) {
            EXPECT_EQ(FileBytes(file), old);
          }
          EXPECT_EQ(StatusOf(file).st_uid, owner);
          EXPECT_EQ(ListFolder(shared.string()), (std::vector<std::string>{"file", "twin"}));
        }
      }
    }
  }
  EXPECT_TRUE(refusedOnce) << "the kernel refused no file: the table shows nothing";
}

// A link's text is followed from the link's own folder, however long the two are together: a relative
// text of 4000 bytes in a folder with a long path leads to its file, as it does for a plain open.
TEST_F(Replacement, LongRelativeLinkLeadsToItsFile) {
  const fs::path folder = Dir / std::string(200, 'f');
  fs::create_directories(folder);
  WriteFileBytes((folder / "file.bin").string(), {9});
  std::string text;
  while (text.size() < 4000 - 8) {
    text += "./";
  }
  text += "file.bin";
  fs::create_symlink(text, folder / "link");
  ASSERT_GT(folder.string().size() + 1 + text.size(), std::size_t{PATH_MAX});
  ASSERT_TRUE(Replace((folder / "link").string(), {1}));
  EXPECT_EQ(FileBytes((folder / "file.bin").string()), Bytes{1});
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(ListFolder(folder.string()), (std::vector<std::string>{"file.bin", "link"}));
}

// A FIFO is written in place, not replaced; without a reader it is refused at once rather than waited on.
TEST_F(Replacement, FifoIsWrittenInPlaceAndNotWaitedFor) {
  const std::string path = PathOf("pipe");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  errno = 0;
  EXPECT_FALSE(TReplacement::Open(path));
  EXPECT_EQ(errno, ENXIO);

  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Replace(path, {4, 5, 6}));
  unsigned char bytes[8] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 3);
  EXPECT_EQ(bytes[2], 6);
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

TEST_F(Replacement, LinksLeadToTheFileTheyNameAndStay) {
  // A dangling link, through a second one, names the file to make.
  fs::create_directories(Dir / "sub");
  fs::create_symlink("second", Dir / "first");
  fs::create_symlink("sub/target.bin", Dir / "second");
  ASSERT_TRUE(Replace(PathOf("first"), {7}));
  EXPECT_EQ(FileBytes(PathOf("sub/target.bin")), Bytes{7});
  EXPECT_TRUE(fs::is_symlink(Dir / "first"));
  EXPECT_TRUE(fs::is_symlink(Dir / "second"));
  EXPECT_EQ(ListFolder(PathOf("sub")), std::vector<std::string>{"target.bin"});

  // Links that loop lead nowhere.
  fs::create_symlink("loop2", Dir / "loop1");
  fs::create_symlink("loop1", Dir / "loop2");
  errno = 0;
  EXPECT_FALSE(TReplacement::Open(PathOf("loop1")));
  EXPECT_EQ(errno, ELOOP);
}

// A name as long as the folder takes leaves no room for the random part: the new file's name is cut,
// between two characters.
TEST_F(Replacement, LongestNameGetsAShorterNewFile) {
  const std::string name = std::string(243, 'a') + "\xC3\xA9" + std::string(10, 'b'); // 255 bytes
  std::string created;
  FileCalls().OpenAt = [&](int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0) {
      created = name;
    }
    return ::openat(folder, name, flags, mode);
  };
  ASSERT_TRUE(Replace(PathOf(name), {1}));
  EXPECT_EQ(FileBytes(PathOf(name)), Bytes{1});
  EXPECT_EQ(created.size(), 243u + 11u) << created;
  EXPECT_EQ(created.substr(0, 244), std::string(243, 'a') + ".");
  EXPECT_EQ(Names(), std::vector<std::string>{name});
}

} // namespace
} // namespace kelvra::platform
