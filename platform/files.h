// File facilities: folder listings, path pieces, which file a path leads to, the program folder.
#pragma once

#include <string>
#include <vector>

namespace kelvra::platform {

bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
// Whether the folder holds an entry of that name, of any kind (a link that leads nowhere too).
bool HasEntry(const std::string& path);
// Whether both paths lead to one file: the same device and inode, however the paths are written
// (another folder text, a link, a second hard link). False when either leads to no file.
bool IsSameFile(const std::string& first, const std::string& second);

// Names (not paths) of the entries of a folder, sorted by name; empty when the folder is missing.
std::vector<std::string> ListFolder(const std::string& path);

// The name is the path's last component, the text after its last "/" or "\"; its extension is the
// text after the name's last ".".
// "a/b.Fractal" -> "Fractal" (no dot); "" when the name has no ".".
std::string Extension(const std::string& path);
// "a/b.c.fractal" -> "b.c": the name cut before its last ".", when it has one.
std::string BaseName(const std::string& path);
std::string AbsolutePath(const std::string& path);

// The folder that holds the running executable.
std::string ProgramFolder();
// Makes the program's own folder the working directory; false when that fails.
bool ChangeToProgramFolder();

} // namespace kelvra::platform
