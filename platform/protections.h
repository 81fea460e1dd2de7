// The kernel's protections in sticky folders that others may write: which links it follows there, and
// which existing files there it opens for an open that may create them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace kelvra::platform {

// The user whose rights the system checks for file access (the effective one unless it was set apart).
uid_t FileSystemUser();

// The rule for a link that ends a path, or the text of a link that ends one, in folder: where links are
// protected (fs.protected_symlinks), a link in a sticky folder that anyone may write is followed only by
// its owner, or where the folder's owner owns it too.
bool MayFollow(const struct stat& link, const struct stat& folder);

// The rule for an existing regular file or FIFO in folder, met by an open that may create it: where such
// files are protected (fs.protected_regular, fs.protected_fifos), one in a sticky folder that is neither
// the filesystem user's nor the folder owner's is refused when anyone may write the folder, and, where
// the setting is 2, when its group may. It holds for root as well.
bool MayOpenExisting(const struct stat& file, const struct stat& folder);

} // namespace kelvra::platform
