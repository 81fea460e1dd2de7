// Value conversions between the game host and its Lua scripts.
#pragma once

#include <cstdint>
#include <string>

struct lua_State;

namespace kelvra::dungeon {

// The value's text: a string's bytes, a number in Lua's own form, anything else "". The value stays as
// it is and nothing is allocated in Lua, so no script code runs and no Lua error is raised: safe where
// no protected call is active.
std::string ValueText(lua_State* state, int index);

// Leading white space, optional sign, then "%" binary, "$" hexadecimal or decimal digits;
// accumulated in wrapping 32-bit arithmetic. No digits give 0.
std::int32_t ParseInteger(const std::string& text);

// The decimal number at the start of the text, in single precision; 0 when there is none.
float ParseFloat(const std::string& text);

// Truncation toward zero into the 32-bit range (saturating; not a number gives 0).
std::int32_t TruncInteger(double value);

// Rounding to the nearest integer, ties to even, keeping the low 32 bits (not finite gives 0).
std::int32_t NearestInteger(double value);

// True when a glyph changes under upper-casing: such an object never acts.
bool IsLowerCaseGlyph(const std::string& glyph);

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& text);

} // namespace kelvra::dungeon
