// Where a file sits: what keeps a rename from replacing it.
#pragma once

#include <cstddef>
#include <string>

namespace kelvra::platform {

// The folder of path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

// Whether the file open at descriptor, in the folder open at folder, is mounted at its place (a file
// bound over another, as containers mount single files): a rename cannot replace it.
bool IsMountPoint(int descriptor, int folder);

// Whether the flags of the folder open at folder keep its entries: append-only or immutable, so that no
// entry can be renamed over or removed.
bool FolderKeepsItsEntries(int folder);

// The longest name that the folder open at folder takes.
std::size_t LongestName(int folder);

} // namespace kelvra::platform
