// TStream: little-endian binary file stream with replacing writes.
#include "platform/stream.h"
#include "platform/replacement.h"

#include <bit>
#include <cerrno>
#include <filesystem>

namespace kelvra::platform {

namespace {

// A directory is refused with EISDIR before fopen is tried, so opening one never yields a stream,
// whatever fopen would do with it; if is_directory itself fails, its error is ignored and fopen
// reports why.
std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    errno = EISDIR;
    return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

} // namespace

// Reading takes precedence: both flags open an existing file with "r+b", which neither creates nor
// truncates it, and only writeable alone goes through TReplacement.
std::unique_ptr<TStream> TStream::Open(const std::string& path, bool readable, bool writeable) {
  if (readable) {
    std::FILE* const file = OpenFile(path, writeable ? "r+b" : "rb");
    return file != nullptr ? std::unique_ptr<TStream>(new TStream(file, nullptr)) : nullptr;
  }
  if (writeable) {
    auto replacement = TReplacement::Open(path);
    return replacement ? std::unique_ptr<TStream>(new TStream(nullptr, std::move(replacement))) : nullptr;
  }
  errno = EINVAL;
  return nullptr;
}

TStream::TStream(std::FILE* file, std::unique_ptr<TReplacement> replacement)
    : File(file), Replacement(std::move(replacement)) {}

TStream::~TStream() = default;

std::FILE* TStream::Handle() const {
  return Replacement ? Replacement->File() : File.get();
}

// A short read raises with reason 0, whether it ends at the end of the file or on an error; for
// example, ReadInt on a 3-byte file gets 3 of 4 bytes and raises.
void TStream::Read(unsigned char* bytes, std::size_t count) {
  std::FILE* const file = Handle();
  if (file == nullptr || std::fread(bytes, 1, count, file) != count) {
    throw TStreamError(STREAM_READ_ERROR);
  }
}

void TStream::Write(const unsigned char* bytes, std::size_t count) {
  std::FILE* const file = Handle();
  if (file == nullptr) {
    throw TStreamError(STREAM_WRITE_ERROR);
  }
  // Cleared so that a short write that sets no errno reports 0 rather than a stale value.
  errno = 0;
  if (std::fwrite(bytes, 1, count, file) != count) {
    throw TStreamError(STREAM_WRITE_ERROR, Replacement ? Replacement->Error() : errno);
  }
}

// Assembled lowest byte first, whatever the host's byte order: 40 01 00 00 gives 0x140 = 320, and
// FE FF FF FF gives 0xFFFFFFFE, which converts to -2.
std::int32_t TStream::ReadInt() {
  unsigned char bytes[4];
  Read(bytes, 4);
  const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                              std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
  return static_cast<std::int32_t>(value);
}

// The bits are reinterpreted, not converted, so NaN, infinities and -0.0 come back exactly.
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

// The reason is read before reset destroys the replacement. After the reset, Handle yields the
// unset File, so later reads and writes raise and Close does nothing.
void TStream::Finish() {
  if (Replacement && !Replacement->Finish()) {
    const int reason = Replacement->Error();
    Replacement.reset();
    throw TStreamError(STREAM_WRITE_ERROR, reason);
  }
}

void TStream::Close() {
  if (Replacement) {
    const bool complete = Replacement->Commit();
    const int reason = Replacement->Error();
    Replacement.reset();
    if (!complete) {
      throw TStreamError(STREAM_WRITE_ERROR, reason);
    }
  } else if (File) {
    errno = 0;
    // Released before fclose so that the closer does not close it a second time; a repeated Close
    // then finds nothing to do.
    if (std::fclose(File.release()) != 0) {
      throw TStreamError(STREAM_WRITE_ERROR, errno);
    }
  }
}

} // namespace kelvra::platform
