// Tests of the standard streams opened at start-up, in a child process of the test whose streams
// can be closed.
#include "platform/stdstreams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvra::platform {
namespace {

// Whether fd is /dev/null, open with that access mode.
bool IsNullOpenFor(int fd, int access) {
  struct stat null = {};
  struct stat opened = {};
  const int flags = fcntl(fd, F_GETFL);
  return stat("/dev/null", &null) == 0 && fstat(fd, &opened) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == null.st_rdev && flags != -1 && (flags & O_ACCMODE) == access;
}

// In a child: the descriptors closed (closed[i] for descriptor i), the call made, and a file opened;
// its exit code says what it found (0 when all is as it must be).
int ChildFinds(const bool (&closed)[3]) {
  int kept[2] = {-1, -1};
  if (pipe(kept) != 0) {
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    // Descriptor 1, when open, becomes the pipe, to be found unchanged
    dup2(kept[1], 1);
    close(kept[0]);
    close(kept[1]);
    for (int fd = 0; fd < 3; ++fd) {
      if (closed[fd]) {
        close(fd);
      }
    }
    OpenClosedStandardStreams();
    const int access[3] = {O_RDONLY, O_WRONLY, O_WRONLY};
    for (int fd = 0; fd < 3; ++fd) {
      if (closed[fd] && !IsNullOpenFor(fd, access[fd])) {
        _exit(10 + fd);
      }
    }
    struct stat one = {};
    if (!closed[1] && (fstat(1, &one) != 0 || !S_ISFIFO(one.st_mode))) {
      _exit(20);
    }
    // The next file takes none of the three
    _exit(open("/dev/null", O_RDONLY) > 2 ? 0 : 30);
  }
  close(kept[0]);
  close(kept[1]);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpenClosedStandardStreams, GivesEachClosedStreamDevNullAndLeavesOpenOnesAlone) {
  const bool cases[][3] = {
      {false, true, false}, {true, false, true}, {true, true, true}, {false, false, false}};
  for (const auto& closed : cases) {
    SCOPED_TRACE(testing::Message() << "closed " << closed[0] << closed[1] << closed[2]);
    EXPECT_EQ(ChildFinds(closed), 0);
  }
}

} // namespace
} // namespace kelvra::platform
