// JSON data files: syntax errors with line and column, typed member reads with pointers.
#include "engine/io/json_report.h"

#include <climits>
#include <cmath>

#include "engine/log/debug.h"

namespace quorvel {

void JsonReport::Error(std::string_view pointer, std::string_view message) {
    std::string line = source_ + ": ";
    if (!pointer.empty()) line += std::string(pointer) + ": ";
    line += message;
    errors_.push_back(std::move(line));
}

// The list is not cleared, so a second call logs the same errors again.
bool JsonReport::LogErrors() const {
    for (const std::string& e : errors_)
        Debug::LogError(e);
    return errors_.empty();
}

std::optional<nlohmann::json> JsonReport::Parse(std::string_view text) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The byte offset is one past the fault; lines and columns count from 1.
        const std::size_t at = e.byte > 0 ? std::min<std::size_t>(e.byte - 1, text.size()) : 0;
        int line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        if (const auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
        Error("", "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                      " (" + what + ")");
        return std::nullopt;
    }
}

// Each character is escaped once in a single pass, so the '~' of an added "~1" is not escaped
// again: key "a~/b" under "/states" gives "/states/a~0~1b".
std::string JsonReport::Member(const std::string& at, std::string_view key) {
    std::string out = at + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::optional<float> JsonReport::AsFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    // The limit lies a little below the largest float, about 3.4e38, so the narrowing below cannot
    // overflow.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> JsonReport::AsInt(const nlohmann::json& value) {
    // Unsigned is tested first because is_number_integer is true for it as well, and a huge
    // unsigned value would turn negative when read as signed. 2147483648 gives none, and so does
    // 3.0, which is stored as a float.
    if (value.is_number_unsigned()) {
        const auto v = value.get<nlohmann::json::number_unsigned_t>();
        if (v > static_cast<nlohmann::json::number_unsigned_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<nlohmann::json::number_integer_t>();
        if (v < INT_MIN || v > INT_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

namespace {
const nlohmann::json* MemberOf(const nlohmann::json& object, std::string_view key) {
    // A value that is no object looks the same as a missing member, so Read returns true and
    // leaves out alone. A reader that needs an object has to check for one itself.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

bool JsonReport::Read(const nlohmann::json& object, std::string_view key, const std::string& at, float& out) {
    const nlohmann::json* v = MemberOf(object, key);
    if (!v) return true;
    // Whole numbers are accepted too: 3 reads as 3.0. On a wrong type out keeps its old value, as
    // in the other overloads.
    if (auto f = AsFloat(*v)) {
        out = *f;
        return true;
    }
    Error(Member(at, key), "must be a finite number");
    return false;
}

bool JsonReport::Read(const nlohmann::json& object, std::string_view key, const std::string& at, int& out) {
    const nlohmann::json* v = MemberOf(object, key);
    if (!v) return true;
    // A fraction and a number beyond int both end in the same message.
    if (auto i = AsInt(*v)) {
        out = *i;
        return true;
    }
    Error(Member(at, key), "must be a whole number");
    return false;
}

bool JsonReport::Read(const nlohmann::json& object, std::string_view key, const std::string& at, bool& out) {
    const nlohmann::json* v = MemberOf(object, key);
    if (!v) return true;
    // 0 and 1 are not taken for booleans.
    if (v->is_boolean()) {
        out = v->get<bool>();
        return true;
    }
    Error(Member(at, key), "must be true or false");
    return false;
}

bool JsonReport::Read(const nlohmann::json& object, std::string_view key, const std::string& at,
                      std::string& out) {
    const nlohmann::json* v = MemberOf(object, key);
    if (!v) return true;
    if (v->is_string()) {
        out = v->get<std::string>();
        return true;
    }
    Error(Member(at, key), "must be a string");
    return false;
}

}  // namespace quorvel
