// TStream: little-endian binary reads and writes of 32-bit integers, single floats and bytes over a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace kelvra::platform {

class TReplacement;

inline constexpr const char* STREAM_READ_ERROR = "Error reading from stream";
inline constexpr const char* STREAM_WRITE_ERROR = "Error writing to stream";

// Raised by a read that meets the end of the stream and by a write that cannot complete.
class TStreamError : public std::runtime_error {
public:
  // reason: the errno of the system call that failed, 0 when none did (the end of a stream).
  explicit TStreamError(const char* what, int reason = 0) : std::runtime_error(what), Reason(reason) {}
  int SystemReason() const { return Reason; }

private:
  int Reason;
};

class TStream {
public:
  // Opens a file; nullptr (with errno telling why) when it cannot be opened. Reading alone needs an
  // existing file, reading and writing opens an existing file for update. Writing alone replaces
  // the file (a TReplacement): where moving a new file over it keeps the file as it was, the bytes go
  // to a new file beside it, which Close moves over the old file once it is complete, so a failed
  // write leaves the old file as it was; otherwise they go over the old bytes in place and the file
  // is cut to their length. A file that exists but may not be written is refused for writing.
  // Neither flag set yields no stream.
  static std::unique_ptr<TStream> Open(const std::string& path, bool readable, bool writeable);

  // A stream that is not closed is dropped: a replacing write leaves the old file untouched.
  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  std::int32_t ReadInt();
  float ReadFloat();
  std::uint8_t ReadByte();
  void WriteInt(std::int32_t value);
  void WriteFloat(float value);
  void WriteByte(std::uint8_t value);

  // Completes a replacing write without moving it in place yet: the new file is stored and closed
  // (a write in place is complete now), and later writes fail. Raises the write error when the bytes
  // could not all be stored (a new file is then removed and the old one stays). Nothing is done on
  // other streams or when done.
  void Finish();
  // Completes the file and closes it; a replacing write then moves its new file over the old one.
  // Raises the write error when the bytes could not all be stored or moved into place (the old file
  // then stays in place, unless written in place). Nothing is done on a closed stream.
  void Close();

private:
  struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  TStream(std::FILE* file, std::unique_ptr<TReplacement> replacement);
  std::FILE* Handle() const;
  void Read(unsigned char* bytes, std::size_t count);
  void Write(const unsigned char* bytes, std::size_t count);

  // The file of a stream that reads (or reads and writes); unset for a replacing write.
  std::unique_ptr<std::FILE, TFileCloser> File;
  // Set for a replacing write until Close.
  std::unique_ptr<TReplacement> Replacement;
};

} // namespace kelvra::platform
