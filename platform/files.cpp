// File facilities on std::filesystem.
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace kelvra::platform {

namespace {

std::string Name(const std::string& path) {
  // Either separator ends a folder, so "C:\x\K.fractal" gives "K.fractal"; a path without one is
  // its own name.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload returns false instead of throwing when the path cannot be examined;
  // links are followed.
  return fs::is_regular_file(path, error);
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool HasEntry(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a link whose target is missing still counts.
  return ::lstat(path.c_str(), &status) == 0;
}

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat one {};
  struct stat other {};
  return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 &&
         one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // An error opening the folder or moving to the next entry ends the loop; the names read until
  // then are kept.
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Extension(const std::string& path) {
  const std::string name = Name(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string BaseName(const std::string& path) {
  const std::string name = Name(path);
  // With no dot, rfind gives npos and substr keeps the whole name: "D" gives "D".
  return name.substr(0, name.rfind('.'));
}

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // On error the path comes back unchanged; otherwise "." and ".." components are folded away
  // lexically, without looking at the disk.
  return error ? path : absolute.lexically_normal().string();
}

std::string ProgramFolder() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // /proc/self/exe links to the running executable; "." when the link cannot be read.
  return error ? std::string(".") : exe.parent_path().string();
}

bool ChangeToProgramFolder() {
  std::error_code error;
  fs::current_path(ProgramFolder(), error);
  return !error;
}

} // namespace kelvra::platform
