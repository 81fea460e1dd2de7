// TReplacement: finding the target, choosing between the move and the write in place, and the write.
#include "platform/replacement.h"
#include "platform/fileattributes.h"
#include "platform/filecalls.h"
#include "platform/fileplace.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/fsuid.h>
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

// A descriptor closed at the end unless released.
class TDescriptor {
public:
  explicit TDescriptor(int descriptor) : Value(descriptor) {}
  ~TDescriptor() {
    if (Value >= 0) {
      const int error = errno;
      ::close(Value);
      errno = error;
    }
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return Value; }
  int Release() {
    const int value = Value;
    Value = -1;
    return value;
  }

private:
  int Value;
};

// Whether the kernel's link protection is on; where the setting cannot be read, it counts as on, as it
// is on every current system.
bool LinksProtected() {
  const int descriptor = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return true;
  }
  char value = '1';
  const bool read = ::read(descriptor, &value, 1) == 1;
  ::close(descriptor);
  return !read || value != '0';
}

// The user whose rights the system checks for file access (the effective one unless it was set apart);
// asking for an invalid one changes nothing and answers the current one.
uid_t FileSystemUser() {
  return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

// The kernel's rule for a link that ends a path or the text of a link that ends one: with the
// protection on, a link in a sticky folder that anyone may write is followed only by its owner, or
// where the folder's owner owns it too.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  constexpr mode_t SHARED = S_ISVTX | S_IWOTH;
  return (folder.st_mode & SHARED) != SHARED || link.st_uid == folder.st_uid ||
         link.st_uid == FileSystemUser() || !LinksProtected();
}

// Makes path, whose last name was a link, the path that the link names; path stays as it is when its
// last name is no link any more (it is then looked at again). The link is opened in its folder and
// read through its own descriptor, so that the owner and folder it is judged by are those of the text
// that is followed. False, with errno, when the link may not be followed (EACCES), cannot be read or
// leads through a loop of folders (ELOOP).
bool FollowLink(std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1); // all of it without a slash
  const TDescriptor folder(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    return false;
  }
  const TDescriptor link(CallOpenAt(folder.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  struct stat linkStatus {};
  struct stat folderStatus {};
  if (link.Get() < 0 || ::fstat(link.Get(), &linkStatus) != 0 || ::fstat(folder.Get(), &folderStatus) != 0) {
    return false;
  }
  if (!S_ISLNK(linkStatus.st_mode)) {
    return true;
  }
  if (!MayFollow(linkStatus, folderStatus)) {
    errno = EACCES;
    return false;
  }
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(link.Get(), "", buffer, sizeof buffer);
  if (length < 0) {
    return false;
  }
  if (static_cast<std::size_t>(length) == sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::string next(buffer, static_cast<std::size_t>(length));
  if (next.empty()) {
    errno = ENOENT;
    return false;
  }
  if (next[0] != '/') {
    next = path.substr(0, path.size() - name.size()) + next;
  }
  path = std::move(next);
  return true;
}

// Opens the file that the links at path lead to for writing without changing it, and makes path that
// file's path. Each link is followed by FollowLink, where the system would follow it for a plain open
// at that moment; the file itself is opened without following a link, so that one put in its place
// after the look is looked at in turn. The open refuses a folder and a file that may not be written; it
// does not wait for a FIFO's reader (a FIFO without one is refused). -1 with errno when it fails,
// ENOENT among the reasons for a file that does not exist (path then names the file to make).
int OpenTarget(std::string& path) {
  for (int links = 0;; ++links) {
    const int descriptor =
        CallOpen(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (descriptor >= 0 || errno != ELOOP) {
      return descriptor;
    }
    if (links == MAX_LINKS) {
      errno = ELOOP;
      return -1;
    }
    if (!FollowLink(path)) {
      return -1;
    }
  }
}

// The longest name that the folder of target takes.
std::size_t LongestName(const std::string& target) {
  const long longest = ::pathconf(FolderOf(target).c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

std::string TemporaryPathFor(const std::string& target, const std::string& random, std::size_t longest) {
  const std::size_t start = target.rfind('/') + 1; // 0 without a slash
  const std::size_t end = 1 + random.size() + std::strlen(TEMPORARY_END);
  std::size_t length = target.size() - start;
  if (length + end > longest) {
    length = longest > end ? longest - end : 0;
    while (length > 0 && (static_cast<unsigned char>(target[start + length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  return target.substr(0, start + length) + "." + random + TEMPORARY_END;
}

// Creates a file beside target that did not exist before, with the mode given to open; its descriptor,
// or -1 with errno when the folder takes no new file.
int CreateBeside(const std::string& target, mode_t mode, std::string& temporary) {
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof NAME_CHARACTERS - 2);
  const std::size_t longest = LongestName(target);
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    std::string random;
    for (int i = 0; i < RANDOM_LENGTH; ++i) {
      random += NAME_CHARACTERS[pick(device)];
    }
    std::string name = TemporaryPathFor(target, random, longest);
    const int descriptor = CallOpen(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      temporary = std::move(name);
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
  std::string target = path;
  TDescriptor old(OpenTarget(target));
  struct stat status {};
  if (old.Get() >= 0) {
    // Writes wait for a FIFO's reader as usual from here on.
    if (::fstat(old.Get(), &status) != 0 || !ClearNonBlocking(old.Get())) {
      return nullptr;
    }
  } else if (errno != ENOENT) {
    return nullptr;
  }
  const bool exists = old.Get() >= 0;
  const auto inPlace = [&](TDescriptor& file, bool regular) {
    return std::unique_ptr<TReplacement>(new TReplacement(file.Release(), regular, target, ""));
  };
  // Whether a move keeps the file as it was, as far as the path and the folder tell; a rename could
  // neither replace a mounted file nor leave a folder that keeps its entries.
  const std::string folder = FolderOf(target);
  if (FolderKeepsItsEntries(folder)) {
    if (exists) {
      return inPlace(old, S_ISREG(status.st_mode));
    }
    // A new file beside a new target could not be removed here: the target itself is made.
    TDescriptor made(CallOpen(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    return made.Get() >= 0 ? inPlace(made, true) : nullptr;
  }
  if (exists && (!S_ISREG(status.st_mode) || status.st_nlink != 1 || IsMountPoint(old.Get(), folder))) {
    return inPlace(old, S_ISREG(status.st_mode));
  }

  // The new file of an existing target is its owner's alone until it has the old file's mode; that of a
  // new target is made as any new file there, with the umask or the folder's default ACL.
  std::string temporary;
  TDescriptor fresh(CreateBeside(target, exists ? 0600 : 0666, temporary));
  // A folder that takes no new file by permission still lets an old one be written in place; any other
  // failure (a full disk, say) leaves the target as it is.
  TPrepared prepared = Outcome(fresh.Get() >= 0);
  if (prepared == TPrepared::Ready && exists) {
    prepared = TakeOver(fresh.Get(), old.Get(), status);
  }
  if (prepared == TPrepared::Ready) {
    return std::unique_ptr<TReplacement>(
        new TReplacement(fresh.Release(), true, std::move(target), std::move(temporary)));
  }
  if (fresh.Get() >= 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
  }
  return exists && prepared == TPrepared::Refused ? inPlace(old, true) : nullptr;
}

TReplacement::TReplacement(int descriptor, bool regular, std::string target, std::string temporary)
    : Moves(!temporary.empty()), Regular(regular), Target(std::move(target)),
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
  if (CallRename(Temporary.c_str(), Target.c_str()) != 0) {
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
    ::unlink(Temporary.c_str());
    Temporary.clear();
  }
  Finished = false;
}

} // namespace kelvra::platform
