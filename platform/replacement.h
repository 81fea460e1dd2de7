// TReplacement: a file written anew so that it keeps what it is: moved into place once complete where
// that leaves the file as it was, written in place where it would not.
#pragma once

#include "platform/descriptor.h"

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

namespace kelvra::platform {

// The target is the file that the links at the path lead to; a dangling link leads to the file it
// names, which is then made, and the links stay. Each link is followed only where the system would
// follow it for a plain open of the path at that moment: one that it refuses to follow (another user's
// link in a sticky folder that anyone may write, where the kernel protects links) fails the replacement
// with EACCES. A link put at the target's path once it has been looked at is not followed either: the
// file that was opened is written in place, or a new file moved into place replaces the link. An
// existing file that the system refuses to a plain open that may create it (another user's regular file
// or FIFO in a sticky folder, where the kernel protects them) fails the replacement with EACCES too.
//
// The target's folder is opened before the target, and all that follows happens in that folder: the
// new file is made there, moved over the target there and removed from there, whatever becomes of the
// folder's path in the meantime.
//
// The new bytes go to a new file beside the target and are moved over it once complete when that
// keeps the file as it was: the target is new, or a regular file with one link that is not mounted at
// its path, in a folder that takes a new file and lets its entries be renamed (not append-only or
// immutable), and the new file can take over the target's owner and group and its extended attributes
// (its ACL among them; those the new file inherited and the target lacks are removed). The new file's
// name is the target's, six random letters or digits and ".tmp" (the target's name cut short where the
// folder takes no name that long); it is created exclusively, so no file of the user is ever
// overwritten. For an existing target it is created for its owner alone and given the target's mode
// and attributes before it holds a byte (a mode it has already is not set again); for a new target it
// is made as any new file in the folder is, its mode set by the umask or the folder's default ACL.
// Until Commit the target stays as it was, and a replacement dropped or failed before then removes its
// new file.
//
// Any other target (linked more than once, mounted at its path, owned by someone the new file cannot
// be given to, with an attribute or a mode the new file may not be given or the file system cannot
// set, in a folder that refuses a new file by permission or keeps its entries, a FIFO or a device) is
// written in place: the new bytes go over the old ones without emptying the file first, and a regular
// file is cut to their length at the end. Such a write cannot be undone once its bytes have left the
// buffer; the bytes are held until Finish (or until the buffer of several kilobytes is full), so a
// replacement dropped before then leaves the target as it was. A new target in a folder that keeps its
// entries is made at its place.
//
// Only those reasons choose the write in place: a new file that cannot be made or prepared for any
// other reason (a full disk, an I/O error) fails the replacement and leaves the target as it was.
class TReplacement {
public:
  // nullptr, with errno telling why, when the links lead nowhere (ELOOP) or the system refuses to
  // follow them (EACCES), a folder on the way cannot be opened (ENOENT among the reasons), the target
  // is a folder or may not be written (EACCES where the kernel protects it as above; a FIFO without a
  // reader, ENXIO, too: the open does not wait for one), a new target's folder takes no new file, or
  // the new file cannot be made or prepared (ENOSPC, EIO...).
  static std::unique_ptr<TReplacement> Open(const std::string& path);

  ~TReplacement();
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;

  // Where the bytes go, open for writing until Finish; nullptr afterwards.
  std::FILE* File() const { return Output; }
  // The new file's name in the target's folder; empty once it has been moved into place or removed,
  // and for a target written in place.
  const std::string& TemporaryName() const { return Temporary; }
  // Whether the bytes go straight into the target.
  bool InPlace() const { return !Moves; }
  // The errno of the system call that failed; 0 while none has.
  int Error() const { return Sink.Error; }

  // Stores the bytes on the disk and closes the file; false (and a new file removed) when not all of
  // them could be stored. A target written in place is complete now, and a regular one is cut to the
  // bytes written. Nothing is done once finished.
  bool Finish();
  // Finishes, then moves a new file over the target; false (and the new file removed) when either
  // fails, and then the target is left as it was (unless written in place).
  bool Commit();

private:
  // Where the stream's bytes go: the descriptor, the count written and the first failure.
  struct TSink {
    int Descriptor = -1;
    off_t Written = 0;
    int Error = 0;
    // Set while the stream is dropped: its buffered bytes are not written.
    bool Dropped = false;
  };
  static ssize_t WriteToSink(void* sink, const char* bytes, std::size_t count);

  TReplacement(int descriptor, bool regular, TDescriptor folder, std::string target, std::string temporary);
  // Closes the file without writing what is left in the buffer, and removes a new file.
  void Discard();
  void CloseDescriptor();
  // Records errno as the failure unless one is recorded already; false.
  bool Fail();

  TSink Sink;
  std::FILE* Output = nullptr;
  // Whether the bytes go to a new file that Commit moves over the target.
  bool Moves;
  // Whether the file written is a regular one: cut to length and synced at the end.
  bool Regular;
  // The target's folder, where the new file is made, moved and removed; the target's name and the new
  // file's name there.
  TDescriptor Folder;
  std::string Target;
  std::string Temporary;
  bool Finished = false;
};

} // namespace kelvra::platform
