// Locale-independent reading and writing of the number and boolean texts held by JSON value nodes,
// and the white-space trimming the parser applies to member names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::json_text {

// Strips white space (ASCII and the Unicode space characters, UTF-8 encoded) from both ends.
std::string_view TrimWhiteSpace(std::string_view text);

// [ws][+|-]digits[ws]; false on anything else or when out of range.
bool ReadInt32(std::string_view text, std::int32_t& out);
// [ws][+|-]digits[,digits...][.digits][e[+|-]digits][ws], or [+|-]Infinity / NaN in any case.
// Values beyond the range read as infinity, values below it as zero.
bool ReadFloat(std::string_view text, float& out);
bool ReadDouble(std::string_view text, double& out);
// "true" or "false" in any case, white space around allowed.
bool ReadBool(std::string_view text, bool& out);

std::string FormatInt32(std::int32_t value);
// Shortest text that reads back to the same value: plain digits for ordinary magnitudes (down to
// 1e-5, below 1e7 for float and 1e15 for double), exponent form beyond; Infinity, -Infinity, NaN.
std::string FormatFloat(float value);
std::string FormatDouble(double value);
std::string FormatBool(bool value);

}  // namespace quorvel::json_text
