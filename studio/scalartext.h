// Text rules of the settings dialogs: the vector-field grammar, number reading, float texts and cuts.
#pragma once

#include <optional>
#include <string>

namespace kelvra::studio {

// 1 when every character is a decimal digit; the empty text passes.
int IsValidInteger(const std::string& text);
// 1 when the text, with every "-" removed, is digits, optionally "." and more digits (runs may be empty).
int IsValidFloat(const std::string& text);
// 1 when the text is "<", count fields separated by ",", then ">", every field passing IsValidFloat.
int IsValidVectorText(const std::string& text, int count);

// The number at the start of the text: optional "-", digits, optional "." and digits, at least one digit
// in all; 0 when the text does not begin with one. It reads as the C locale's strtof reads it: beyond
// float range as infinity with its sign, below it as strtof rounds it.
float ReadScalar(const std::string& text);

// The value as the C format "%#.9g" writes it, independent of the locale.
std::string FormatScalar(float value);
// The first characters of text up to and including decimals characters after its first "."; blanks pad a
// shorter text to that length, and a text without "." gives its first decimals characters.
std::string CutAfterPoint(const std::string& text, int decimals);
// The value's "%#.9g" text cut after the given decimals, never rounded. Texts the vector grammar would
// refuse are replaced: an exponent form by the value's exact plain digits cut the same way, a text
// shorter than the cut by itself whole, a value that is not finite by the cut text of 0.
std::string ScalarToCutText(float value, int decimals);
// As ScalarToCutText without the cut: the value's full "%#.9g" text, or that of 0 when not finite.
std::string ScalarToFullText(float value);

// A size field's text as a 32-bit integer: the empty text is 0, otherwise only the exact plain decimal
// form of an integer is accepted (no sign "+", blank, leading zero or "-0"); nothing when refused.
std::optional<int> ReadSizeText(const std::string& text);

// The epsilon spinner's units of 0.0001: the stored epsilon rounded to the nearest whole unit, half
// away from zero; a value that is not finite or lies outside the 32-bit range gives -2147483648.
int EpsilonToUnits(float epsilon);
// units times the single-precision 0.0001, rounded to single precision.
float UnitsToEpsilon(int units);

} // namespace kelvra::studio
