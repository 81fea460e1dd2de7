// TReplacement: a file written beside the one it replaces and moved over it once complete.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace kelvra::platform {

// The bytes go to a new file in the target's folder whose name no other file has (the target's name,
// six random letters or digits and ".tmp"), created exclusively, so no file of the user is ever
// overwritten. The target is the file that a link at the path leads to, so the link stays, and the
// new file takes the old one's permissions (a new target gets those of any new file). Finish
// completes the new file; Commit moves it over the target in one step. Until Commit the target stays
// as it was, and a replacement dropped or failed before then removes its new file.
class TReplacement {
public:
  // nullptr, with errno telling why, when the path is a folder, an existing file that may not be
  // written, or in a folder that takes no new file.
  static std::unique_ptr<TReplacement> Open(const std::string& path);

  ~TReplacement();
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;

  // The new file, open for writing until Finish; nullptr afterwards.
  std::FILE* File() const { return Output.get(); }
  // The new file's path; empty once it has been moved into place or removed.
  const std::string& TemporaryPath() const { return Temporary; }

  // Flushes the bytes to the disk and closes the new file; false (and the new file removed) when not
  // all of them could be stored. Nothing is done once finished.
  bool Finish();
  // Finishes, then moves the new file over the target; false (and the new file removed) when either
  // fails, and then the target is left as it was.
  bool Commit();

private:
  struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  TReplacement(std::FILE* file, std::string target, std::string temporary);
  // Closes and removes the new file.
  void Discard();

  std::unique_ptr<std::FILE, TFileCloser> Output;
  std::string Target;
  std::string Temporary;
  bool Finished = false;
};

} // namespace kelvra::platform
