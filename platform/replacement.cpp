// TReplacement: finding the target, choosing between the move and the write in place, and the write.
#include "platform/replacement.h"
#include "platform/fileattributes.h"
#include "platform/filecalls.h"
#include "platform/fileplace.h"
#include "platform/protections.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::platform {

namespace {

// The characters of the random part of a new file's name.
constexpr char NAME_CHARACTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int RANDOM_LENGTH = 6;
constexpr char TEMPORARY_END[] = ".tmp";
constexpr int ATTEMPTS = 100;
// Links followed before the path counts as a loop, as the system counts them.
constexpr int MAX_LINKS = 40;

// Where the target is: its folder, open, and its name there. Once the folder is open, every step of the
// replacement works in it, whatever becomes of its path.
struct TPlace {
  TDescriptor Folder;
  std::string Name;
};

// Opens the folder of path, resolved from the folder open at from (AT_FDCWD: the working folder; an
// absolute path from the root), and makes place that folder and path's last name. A path that ends in a
// slash names the folder itself ("."). False, with errno, when the folder cannot be opened; place
// stays as it was.
bool Enter(TPlace& place, int from, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The folder is opened as "folder/.", so that a link that ends the folder's path is followed as any
  // link in the middle of a path is.
  const std::string folderPath = FolderOf(path) + "/.";
  TDescriptor folder(CallOpenAt(from, folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
  if (folder.Get() < 0) {
    return false;
  }
  place.Folder = std::move(folder);
  place.Name = name.empty() ? "." : std::move(name);
  return true;
}

// Makes place the place that the link open at link names, link being place's own name, with its status
// and its folder's. The link is read through its own descriptor, so that the owner and folder it is
// judged by are those of the text that is followed; a relative text leads on from the link's folder.
// False, with errno, when the link may not be followed (EACCES) or cannot be read, or its folder
// cannot be opened.
bool FollowLink(TPlace& place, int link, const struct stat& linkStatus, const struct stat& folderStatus) {
  if (!MayFollow(linkStatus, folderStatus)) {
    errno = EACCES;
    return false;
  }
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(link, "", buffer, sizeof buffer);
  if (length < 0) {
    return false;
  }
  if (static_cast<std::size_t>(length) == sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (length == 0) {
    errno = ENOENT;
    return false;
  }
  return Enter(place, place.Folder.Get(), std::string(buffer, static_cast<std::size_t>(length)));
}

// What OpenTarget finds where the links end.
enum class TFound {
  // A file, opened.
  File,
  // Nothing by that name: the place names the file to make.
  Nothing,
  Failed,
};

// Opens the file that the links at path lead to for writing without changing it; status becomes its
// status and place its folder and name. The path's folder is opened first, and the file in it. Each name
// is first looked at without opening what it names: a link is followed where the system would follow it
// for a plain open at that moment (FollowLink), and an existing file that the system refuses to an open
// that may create it is refused (EACCES) before it is opened, as the system refuses it (a FIFO without
// a reader is refused so, not found to have none). The file opened must be the one looked at; a name
// that changes in between is looked at again. The open refuses a folder and a file that may not be
// written; it does not wait for a FIFO's reader (a FIFO without one is refused, ENXIO).
TFound OpenTarget(const std::string& path, TPlace& place, TDescriptor& file, struct stat& status) {
  if (!Enter(place, AT_FDCWD, path)) {
    return TFound::Failed;
  }
  int links = 0;
  for (int look = 0; look < ATTEMPTS; ++look) {
    const TDescriptor seen(
        CallOpenAt(place.Folder.Get(), place.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
    if (seen.Get() < 0) {
      return errno == ENOENT ? TFound::Nothing : TFound::Failed;
    }
    struct stat seenStatus {};
    struct stat folderStatus {};
    if (::fstat(seen.Get(), &seenStatus) != 0 || ::fstat(place.Folder.Get(), &folderStatus) != 0) {
      return TFound::Failed;
    }
    if (S_ISLNK(seenStatus.st_mode)) {
      if (links == MAX_LINKS) {
        errno = ELOOP;
        return TFound::Failed;
      }
      ++links;
      if (!FollowLink(place, seen.Get(), seenStatus, folderStatus)) {
        return TFound::Failed;
      }
      continue;
    }
    if (!MayOpenExisting(seenStatus, folderStatus)) {
      errno = EACCES;
      return TFound::Failed;
    }
    TDescriptor opened(CallOpenAt(place.Folder.Get(), place.Name.c_str(),
                                  O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0));
    if (opened.Get() < 0) {
      // A link put in its place, or a file removed, since the look is looked at anew.
      if (errno != ELOOP && errno != ENOENT) {
        return TFound::Failed;
      }
      continue;
    }
    if (::fstat(opened.Get(), &status) != 0) {
      return TFound::Failed;
    }
    if (status.st_dev == seenStatus.st_dev && status.st_ino == seenStatus.st_ino) {
      file = std::move(opened);
      return TFound::File;
    }
  }
  // The name kept changing under each look.
  errno = EAGAIN;
  return TFound::Failed;
}

// A new file's name: the target's, the random part and ".tmp", the target's name cut short (between two
// characters) where the folder takes no name that long.
std::string TemporaryNameFor(const std::string& target, const std::string& random, std::size_t longest) {
  const std::size_t end = 1 + random.size() + std::strlen(TEMPORARY_END);
  std::size_t length = target.size();
  if (length + end > longest) {
    length = longest > end ? longest - end : 0;
    while (length > 0 && (static_cast<unsigned char>(target[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  return target.substr(0, length) + "." + random + TEMPORARY_END;
}

// Creates a file beside the target, in its folder, that did not exist before, with the mode given to
// open; its descriptor, or -1 with errno when the folder takes no new file. name becomes its name.
int CreateBeside(const TPlace& place, mode_t mode, std::string& name) {
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof NAME_CHARACTERS - 2);
  const std::size_t longest = LongestName(place.Folder.Get());
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    std::string random;
    for (int i = 0; i < RANDOM_LENGTH; ++i) {
      random += NAME_CHARACTERS[pick(device)];
    }
    std::string candidate = TemporaryNameFor(place.Name, random, longest);
    const int descriptor = CallOpenAt(place.Folder.Get(), candidate.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      name = std::move(candidate);
      return descriptor;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

// How a new file beside the target could be prepared to take its place.
enum class TPrepared {
  Ready,
  // The system refuses it something of the old file by permission: a move would change the file.
  Refused,
  // Anything else failed (no space, an I/O error...): the file cannot be replaced now.
  Failed,
};

TPrepared Outcome(bool done) {
  return done ? TPrepared::Ready : IsRefusal(errno) ? TPrepared::Refused : TPrepared::Failed;
}

// A file system that sets no modes at all (FAT through FUSE, say) cannot give the new file another one.
bool IsUnsupportedCall(int error) {
  return error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Gives the new file the owner and group of the old one, its extended attributes (its ACL among them)
// and then its mode; nothing is asked of the system where the new file has them already.
TPrepared TakeOver(int descriptor, int oldDescriptor, const struct stat& old) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return TPrepared::Failed;
  }
  if ((status.st_uid != old.st_uid || status.st_gid != old.st_gid) &&
      CallFchown(descriptor, old.st_uid, old.st_gid) != 0) {
    return Outcome(false);
  }
  switch (MatchAttributes(oldDescriptor, descriptor)) {
  case TAttributeMatch::Same:
    break;
  case TAttributeMatch::Refused:
    return TPrepared::Refused;
  case TAttributeMatch::Failed:
    return TPrepared::Failed;
  }
  // The owner and the ACL may have changed the mode since it was read.
  if (::fstat(descriptor, &status) != 0) {
    return TPrepared::Failed;
  }
  if ((status.st_mode & 07777) == (old.st_mode & 07777) || CallFchmod(descriptor, old.st_mode & 07777) == 0) {
    return TPrepared::Ready;
  }
  return IsUnsupportedCall(errno) ? TPrepared::Refused : Outcome(false);
}

bool ClearNonBlocking(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

std::unique_ptr<TReplacement> TReplacement::Open(const std::string& path) {
  TPlace place;
  TDescriptor old;
  struct stat status {};
  const TFound found = OpenTarget(path, place, old, status);
  // Writes wait for a FIFO's reader as usual from here on.
  if (found == TFound::Failed || (found == TFound::File && !ClearNonBlocking(old.Get()))) {
    return nullptr;
  }
  const bool exists = found == TFound::File;
  const auto inPlace = [](TDescriptor& file, bool regular) {
    return std::unique_ptr<TReplacement>(new TReplacement(file.Release(), regular, TDescriptor(), "", ""));
  };
  // Whether a move keeps the file as it was, as far as the file and its folder tell; a rename could
  // neither replace a mounted file nor leave a folder that keeps its entries.
  const int folder = place.Folder.Get();
  if (FolderKeepsItsEntries(folder)) {
    if (exists) {
      return inPlace(old, S_ISREG(status.st_mode));
    }
    // A new file beside a new target could not be removed here: the target itself is made.
    TDescriptor made(
        CallOpenAt(folder, place.Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    return made.Get() >= 0 ? inPlace(made, true) : nullptr;
  }
  if (exists && (!S_ISREG(status.st_mode) || status.st_nlink != 1 || IsMountPoint(old.Get(), folder))) {
    return inPlace(old, S_ISREG(status.st_mode));
  }

  // The new file of an existing target is its owner's alone until it has the old file's mode; that of a
  // new target is made as any new file there, with the umask or the folder's default ACL.
  std::string temporary;
  TDescriptor fresh(CreateBeside(place, exists ? 0600 : 0666, temporary));
  // A folder that takes no new file by permission still lets an old one be written in place; any other
  // failure (a full disk, say) leaves the target as it is.
  TPrepared prepared = Outcome(fresh.Get() >= 0);
  if (prepared == TPrepared::Ready && exists) {
    prepared = TakeOver(fresh.Get(), old.Get(), status);
  }
  if (prepared == TPrepared::Ready) {
    return std::unique_ptr<TReplacement>(new TReplacement(fresh.Release(), true, std::move(place.Folder),
                                                          std::move(place.Name), std::move(temporary)));
  }
  if (fresh.Get() >= 0) {
    const int error = errno;
    CallUnlinkAt(folder, temporary.c_str(), 0);
    errno = error;
  }
  return exists && prepared == TPrepared::Refused ? inPlace(old, true) : nullptr;
}

TReplacement::TReplacement(int descriptor, bool regular, TDescriptor folder, std::string target,
                           std::string temporary)
    : Moves(!temporary.empty()), Regular(regular), Folder(std::move(folder)), Target(std::move(target)),
      Temporary(std::move(temporary)) {
  Sink.Descriptor = descriptor;
  const cookie_io_functions_t functions{nullptr, &TReplacement::WriteToSink, nullptr, nullptr};
  Output = ::fopencookie(&Sink, "w", functions);
}

TReplacement::~TReplacement() {
  Discard();
}

ssize_t TReplacement::WriteToSink(void* cookie, const char* bytes, std::size_t count) {
  TSink& sink = *static_cast<TSink*>(cookie);
  if (sink.Dropped) {
    return static_cast<ssize_t>(count);
  }
  std::size_t done = 0;
  while (done < count) {
    const ssize_t written = CallWrite(sink.Descriptor, bytes + done, count - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      if (sink.Error == 0) {
        sink.Error = written < 0 ? errno : EIO;
      }
      return -1;
    }
    done += static_cast<std::size_t>(written);
    sink.Written += written;
  }
  return static_cast<ssize_t>(count);
}

bool TReplacement::Fail() {
  if (Sink.Error == 0) {
    Sink.Error = errno != 0 ? errno : EIO;
  }
  return false;
}

bool TReplacement::Finish() {
  if (Output == nullptr) {
    return Finished;
  }
  std::FILE* const file = Output;
  Output = nullptr;
  // The buffer goes out now; errors of the writes were recorded as they happened.
  bool stored = std::fflush(file) == 0 && Sink.Error == 0;
  std::fclose(file);
  if (!stored) {
    Fail();
  } else if (Regular &&
             ((!Moves && ::ftruncate(Sink.Descriptor, Sink.Written) != 0) || ::fsync(Sink.Descriptor) != 0)) {
    stored = Fail();
  }
  const int descriptor = Sink.Descriptor;
  Sink.Descriptor = -1;
  if (::close(descriptor) != 0 && stored) {
    stored = Fail();
  }
  Finished = stored;
  if (!Finished) {
    Discard();
  }
  return Finished;
}

bool TReplacement::Commit() {
  if (!Finish()) {
    return false;
  }
  if (!Moves || Temporary.empty()) {
    return true;
  }
  if (CallRenameAt(Folder.Get(), Temporary.c_str(), Folder.Get(), Target.c_str()) != 0) {
    Fail();
    Discard();
    return false;
  }
  Temporary.clear();
  return true;
}

void TReplacement::CloseDescriptor() {
  if (Sink.Descriptor >= 0) {
    ::close(Sink.Descriptor);
    Sink.Descriptor = -1;
  }
}

void TReplacement::Discard() {
  if (Output != nullptr) {
    Sink.Dropped = true;
    std::fclose(Output);
    Output = nullptr;
  }
  CloseDescriptor();
  if (!Temporary.empty()) {
    CallUnlinkAt(Folder.Get(), Temporary.c_str(), 0);
    Temporary.clear();
  }
  Finished = false;
}

} // namespace kelvra::platform
