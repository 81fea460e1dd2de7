// Test helpers: a file's bytes read whole, and a file written from bytes.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kelvra::platform::testing {

inline std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kelvra::platform::testing
