// TStream: little-endian binary file stream with replacing writes.
#include "platform/stream.h"

#include <bit>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace kelvra::platform {

namespace {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    errno = EISDIR;
    return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

// Flushes the file's bytes to the disk and closes it; false when any of that fails.
bool FlushAndClose(std::FILE* file) {
  const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  return std::fclose(file) == 0 && flushed;
}

// Opens the temporary file of a replacing write. The file to replace is the one that a link at path
// leads to, so the link stays; the new file takes the old one's permissions.
std::FILE* OpenReplacement(const std::string& path, std::string& target, std::string& temporary) {
  namespace fs = std::filesystem;
  std::error_code error;
  target = path;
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
  if (exists && access(target.c_str(), W_OK) != 0) {
    return nullptr;
  }
  temporary = TemporaryPathFor(target);
  std::FILE* const file = std::fopen(temporary.c_str(), "wb");
  if (file != nullptr && exists) {
    fs::permissions(temporary, status.permissions(), error);
  }
  return file;
}

} // namespace

std::string TemporaryPathFor(const std::string& path) {
  return path + ".tmp";
}

bool ReplaceFile(const std::string& temporary, const std::string& path) {
  if (std::rename(temporary.c_str(), path.c_str()) == 0) {
    return true;
  }
  std::remove(temporary.c_str());
  return false;
}

std::unique_ptr<TStream> TStream::Open(const std::string& path, bool readable, bool writeable) {
  std::FILE* file = nullptr;
  std::string target;
  std::string temporary;
  if (readable) {
    file = OpenFile(path, writeable ? "r+b" : "rb");
  } else if (writeable) {
    file = OpenReplacement(path, target, temporary);
  } else {
    errno = EINVAL;
  }
  if (file == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<TStream>(new TStream(file, target, temporary));
}

TStream::TStream(std::FILE* file, std::string replacedPath, std::string temporaryPath)
    : File(file), ReplacedPath(std::move(replacedPath)), TemporaryPath(std::move(temporaryPath)) {}

TStream::~TStream() {
  if (File && !TemporaryPath.empty()) {
    File.reset();
    std::remove(TemporaryPath.c_str());
  }
}

void TStream::Read(unsigned char* bytes, std::size_t count) {
  if (!File || std::fread(bytes, 1, count, File.get()) != count) {
    throw TStreamError(STREAM_READ_ERROR);
  }
}

void TStream::Write(const unsigned char* bytes, std::size_t count) {
  if (!File || std::fwrite(bytes, 1, count, File.get()) != count) {
    throw TStreamError(STREAM_WRITE_ERROR);
  }
}

std::int32_t TStream::ReadInt() {
  unsigned char bytes[4];
  Read(bytes, 4);
  const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                              std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

float TStream::ReadFloat() {
  return std::bit_cast<float>(ReadInt());
}

std::uint8_t TStream::ReadByte() {
  unsigned char byte = 0;
  Read(&byte, 1);
  return byte;
}

void TStream::WriteInt(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                  static_cast<unsigned char>(bits >> 16),
                                  static_cast<unsigned char>(bits >> 24)};
  Write(bytes, 4);
}

void TStream::WriteFloat(float value) {
  WriteInt(std::bit_cast<std::int32_t>(value));
}

void TStream::WriteByte(std::uint8_t value) {
  Write(&value, 1);
}

void TStream::Close() {
  if (!File) {
    return;
  }
  if (TemporaryPath.empty()) {
    if (std::fclose(File.release()) != 0) {
      throw TStreamError(STREAM_WRITE_ERROR);
    }
    return;
  }
  const bool complete = FlushAndClose(File.release());
  if (!complete) {
    std::remove(TemporaryPath.c_str());
  }
  if (!complete || !ReplaceFile(TemporaryPath, ReplacedPath)) {
    throw TStreamError(STREAM_WRITE_ERROR);
  }
}

} // namespace kelvra::platform
