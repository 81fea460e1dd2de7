// TReplacement: exclusive creation of the new file under a unique name, completion and the move.
#include "platform/replacement.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra::platform {

namespace {

// The characters of the random part of a new file's name.
constexpr char NAME_CHARACTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int RANDOM_LENGTH = 6;
constexpr int ATTEMPTS = 100;

// Creates a file beside target that did not exist before, with the mode of any new file (0666 less
// the umask); its descriptor, or -1 with errno when the folder takes no new file.
int CreateUnique(const std::string& target, std::string& temporary) {
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof NAME_CHARACTERS - 2);
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    std::string name = target + ".";
    for (int i = 0; i < RANDOM_LENGTH; ++i) {
      name += NAME_CHARACTERS[pick(device)];
    }
    name += ".tmp";
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

} // namespace

std::unique_ptr<TReplacement> TReplacement::Open(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string target = path;
  if (fs::is_symlink(path, error)) {
    target = fs::weakly_canonical(path, error).string();
    if (error) {
      errno = ENOENT;
      return nullptr;
    }
  }
  const fs::file_status status = fs::status(target, error);
  if (fs::is_directory(status)) {
    errno = EISDIR;
    return nullptr;
  }
  const bool exists = fs::exists(status);
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    return nullptr;
  }
  std::string temporary;
  const int descriptor = CreateUnique(target, temporary);
  if (descriptor < 0) {
    return nullptr;
  }
  if (exists) {
    ::fchmod(descriptor, static_cast<mode_t>(status.permissions() & fs::perms::mask));
  }
  std::FILE* const file = ::fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int reason = errno;
    ::close(descriptor);
    std::remove(temporary.c_str());
    errno = reason;
    return nullptr;
  }
  return std::unique_ptr<TReplacement>(new TReplacement(file, std::move(target), std::move(temporary)));
}

TReplacement::TReplacement(std::FILE* file, std::string target, std::string temporary)
    : Output(file), Target(std::move(target)), Temporary(std::move(temporary)) {}

TReplacement::~TReplacement() {
  Discard();
}

bool TReplacement::Finish() {
  if (!Output) {
    return Finished;
  }
  std::FILE* const file = Output.release();
  const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  Finished = std::fclose(file) == 0 && flushed;
  if (!Finished) {
    Discard();
  }
  return Finished;
}

bool TReplacement::Commit() {
  if (Temporary.empty() || !Finish()) {
    return false;
  }
  if (std::rename(Temporary.c_str(), Target.c_str()) != 0) {
    Discard();
    return false;
  }
  Temporary.clear();
  return true;
}

void TReplacement::Discard() {
  Output.reset();
  if (!Temporary.empty()) {
    std::remove(Temporary.c_str());
    Temporary.clear();
  }
  Finished = false;
}

} // namespace kelvra::platform
