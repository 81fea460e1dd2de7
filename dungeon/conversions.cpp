// Value conversions between the game host and its Lua scripts.
#include "dungeon/conversions.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <lua.hpp>

namespace kelvra::dungeon {

namespace {

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Value of a digit in the given base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (IsDigit(c)) {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

// Length of the run of decimal digits starting at pos.
std::size_t DigitRun(const std::string& text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) {
    ++end;
  }
  return end - pos;
}

} // namespace

std::string ValueText(lua_State* state, int index) {
  // lua_tolstring would turn a number into a new Lua string, and the collector step after that
  // allocation may run a __gc, which may raise. A number is written here in Lua's own format instead.
  if (lua_type(state, index) == LUA_TNUMBER) {
    std::array<char, LUAI_MAXNUMBER2STR> text{};
    std::snprintf(text.data(), text.size(), LUA_NUMBER_FMT, lua_tonumber(state, index));
    return text.data();
  }
  if (lua_type(state, index) != LUA_TSTRING) {
    return std::string();
  }
  std::size_t length = 0;
  const char* const bytes = lua_tolstring(state, index, &length);
  return std::string(bytes, length);
}

std::int32_t ParseInteger(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  if (pos < text.size() && text[pos] == '%') {
    base = 2;
    ++pos;
  } else if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  }
  std::uint32_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], base);
    if (digit < 0) {
      break;
    }
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  if (negative) {
    value = 0u - value;
  }
  return static_cast<std::int32_t>(value);
}

float ParseFloat(const std::string& text) {
  // Find the extent of [space][sign]digits[.digits][e[sign]digits], then convert only that.
  std::size_t pos = 0;
  while (pos < text.size() && IsSpace(text[pos])) {
    ++pos;
  }
  const std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  std::size_t digits = DigitRun(text, pos);
  pos += digits;
  if (pos < text.size() && text[pos] == '.') {
    const std::size_t fraction = DigitRun(text, pos + 1);
    digits += fraction;
    pos += 1 + fraction;
  }
  if (digits == 0) {
    return 0.0f;
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exponent = pos + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
      ++exponent;
    }
    const std::size_t exponentDigits = DigitRun(text, exponent);
    if (exponentDigits > 0) {
      pos = exponent + exponentDigits;
    }
  }
  const std::string number = text.substr(start, pos - start);
  return std::strtof(number.c_str(), nullptr);
}

std::int32_t TruncInteger(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(std::fmax(low, std::fmin(high, value))));
}

std::int32_t NearestInteger(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  // nearbyint rounds ties to even in the default mode; fmod keeps the low 32 bits exactly.
  constexpr double wrap = 4294967296.0;
  double low = std::fmod(std::nearbyint(value), wrap);
  if (low < 0) {
    low += wrap;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

bool IsLowerCaseGlyph(const std::string& glyph) {
  for (const char c : glyph) {
    const unsigned code = static_cast<unsigned char>(c);
    const bool lower = (code >= 'a' && code <= 'z') || code == 181 ||
                       (code >= 224 && code <= 254 && code != 247) || code == 255;
    if (lower) {
      return true;
    }
  }
  return false;
}

std::string Latin1ToUtf8(const std::string& text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) {
    const unsigned code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

} // namespace kelvra::dungeon
