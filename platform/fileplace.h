// Where a file sits: what keeps a rename from replacing it.
#pragma once

#include <string>

namespace kelvra::platform {

// The folder of path: "." for a bare name, "/" for a name at the root.
std::string FolderOf(const std::string& path);

// Whether the file open at descriptor is mounted at its path (a file bound over another, as
// containers mount single files): a rename cannot replace it.
bool IsMountPoint(int descriptor, const std::string& folder);

// Whether the folder's flags keep its entries: append-only or immutable, so that no entry can be
// renamed over or removed.
bool FolderKeepsItsEntries(const std::string& folder);

} // namespace kelvra::platform
