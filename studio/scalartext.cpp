// Text rules of the settings dialogs: grammar checks, number reading, "%#.9g" texts and their cuts.
#include "studio/scalartext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>

namespace kelvra::studio {

namespace {

constexpr int SignificantDigits = 9;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) {
      return parts;
    }
    start = end + 1;
  }
}

std::string ToChars(double value, std::chars_format format, int precision) {
  // Enough for the plain form of any double with the precisions used here.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  return std::string(buffer.data(), result.ptr);
}

// The decimal exponent of the finite value's 9-digit scientific form, and whether "%#.9g" keeps that form.
int ScientificExponent(float value) {
  const std::string scientific = ToChars(value, std::chars_format::scientific, SignificantDigits - 1);
  return std::stoi(scientific.substr(scientific.find('e') + 1));
}

bool IsExponentForm(int exponent) {
  return exponent < -4 || exponent >= SignificantDigits;
}

// The C locale, whose decimal point is "." whatever locale the toolkit has set; kept for the process.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

} // namespace

int IsValidInteger(const std::string& text) {
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return 0;
    }
  }
  return 1;
}

int IsValidFloat(const std::string& text) {
  std::string unsigned_text;
  for (const char c : text) {
    if (c != '-') {
      unsigned_text += c;
    }
  }
  if (unsigned_text.find('.') == std::string::npos) {
    return IsValidInteger(unsigned_text);
  }
  const auto parts = Split(unsigned_text, '.');
  return parts.size() == 2 && IsValidInteger(parts[0]) && IsValidInteger(parts[1]) ? 1 : 0;
}

int IsValidVectorText(const std::string& text, int count) {
  if (text.size() < 2 || text.front() != '<' || text.back() != '>') {
    return 0;
  }
  const auto parts = Split(text.substr(1, text.size() - 2), ',');
  if (static_cast<int>(parts.size()) != count) {
    return 0;
  }
  for (const auto& part : parts) {
    if (!IsValidFloat(part)) {
      return 0;
    }
  }
  return 1;
}

float ReadScalar(const std::string& text) {
  // Measure the leading number: sign, digits, point, digits.
  std::string::size_type end = 0;
  if (end < text.size() && text[end] == '-') {
    ++end;
  }
  const auto countDigits = [&text](std::string::size_type from) {
    auto to = from;
    while (to < text.size() && text[to] >= '0' && text[to] <= '9') {
      ++to;
    }
    return to - from;
  };
  auto digits = countDigits(end);
  end += digits;
  if (end < text.size() && text[end] == '.') {
    const auto fraction = countDigits(end + 1);
    digits += fraction;
    end += 1 + fraction;
  }
  if (digits == 0) {
    return 0.0f;
  }
  // The C library's conversion gives infinity beyond float range and rounds tiny values as it does.
  const std::string number = text.substr(0, end);
  return strtof_l(number.c_str(), nullptr, CLocale());
}

std::string FormatScalar(float value) {
  if (!std::isfinite(value)) {
    return ToChars(value, std::chars_format::general, SignificantDigits);
  }
  // "%#.9g": the exponent of the 9-digit scientific form picks the notation; zeros and "." stay.
  const int exponent = ScientificExponent(value);
  if (IsExponentForm(exponent)) {
    return ToChars(value, std::chars_format::scientific, SignificantDigits - 1);
  }
  std::string fixed = ToChars(value, std::chars_format::fixed, SignificantDigits - 1 - exponent);
  if (fixed.find('.') == std::string::npos) {
    fixed += '.';
  }
  return fixed;
}

std::string CutAfterPoint(const std::string& text, int decimals) {
  const auto point = text.find('.');
  if (point == std::string::npos) {
    return text.substr(0, static_cast<std::string::size_type>(decimals));
  }
  std::string cut = text.substr(0, point + 1 + static_cast<std::string::size_type>(decimals));
  cut.resize(point + 1 + static_cast<std::string::size_type>(decimals), ' ');
  return cut;
}

std::string ScalarToCutText(float value, int decimals) {
  if (!std::isfinite(value)) {
    return ScalarToCutText(0.0f, decimals);
  }
  if (IsExponentForm(ScientificExponent(value))) {
    // The exact plain digits of the value; a float has at most 149 digits behind the point.
    return CutAfterPoint(ToChars(value, std::chars_format::fixed, 149), decimals);
  }
  const std::string text = FormatScalar(value);
  const auto length = text.find('.') + 1 + static_cast<std::string::size_type>(decimals);
  return text.substr(0, length);
}

std::string ScalarToFullText(float value) {
  return FormatScalar(std::isfinite(value) ? value : 0.0f);
}

std::optional<int> ReadSizeText(const std::string& text) {
  if (text.empty()) {
    return 0;
  }
  std::int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || std::to_string(value) != text) {
    return std::nullopt;
  }
  return value;
}

int EpsilonToUnits(float epsilon) {
  const double units = std::round(static_cast<double>(epsilon) * 10000.0);
  if (!std::isfinite(units) || units < std::numeric_limits<std::int32_t>::min() ||
      units > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<int>(units);
}

float UnitsToEpsilon(int units) {
  return static_cast<float>(units) * 0.0001f;
}

} // namespace kelvra::studio
