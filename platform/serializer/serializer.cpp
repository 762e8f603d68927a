// Non-template parts of the record serializer: warning paths, number forms, parsing and dumping.
#include "platform/serializer/serializer.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace quorvel {

namespace {

// Deeper nesting than any record needs: refused before parsing so hostile text cannot build a
// huge tree of nested lists.
constexpr int kMaxDepth = 256;

// Counts open brackets in one pass without building anything. 256 levels pass and the 257th
// returns true. Whether brackets match is left to the parser.
bool NestsTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it are still taken as text.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// WriteFloat and WriteDouble write these texts and ReadDouble compares against them exactly;
// changing one makes values already written unreadable.
constexpr std::string_view kNaNText = "NaN";
constexpr std::string_view kInfinityText = "Infinity";
constexpr std::string_view kNegativeInfinityText = "-Infinity";

// JSON has no number form for NaN or the infinities, so they are written as texts. NaN is tested
// first because it compares false with zero and would otherwise come out as "-Infinity".
Json NonFinite(double value) {
    if (std::isnan(value)) return Json(std::string(kNaNText));
    return Json(std::string(value > 0 ? kInfinityText : kNegativeInfinityText));
}

}  // namespace

namespace serializer_detail {

// The count rises for every warning, even when no list was given or the limit is passed, so it can
// exceed the number of texts stored.
void Context::Warn(std::string_view message) {
    ++count_;
    if (!warnings_) return;
    if (count_ > kMaxWarnings) {
        // True for exactly one warning, the first past the limit, so the closing note is added
        // once.
        if (count_ == kMaxWarnings + 1) warnings_->push_back("further warnings omitted");
        return;
    }
    std::string path = Path();
    warnings_->push_back(path.empty() ? std::string(message) : path + ": " + std::string(message));
}

// The dot is stored with the part, so Path only has to concatenate: "items", "[2]" and ".name"
// give "items[2].name". Each push needs its own Pop, or later warnings name the wrong place.
void Context::PushMember(std::string_view name) {
    if (path_.empty())
        path_.emplace_back(name);
    else
        path_.push_back("." + std::string(name));
}

void Context::PushIndex(std::size_t index) {
    path_.push_back("[" + std::to_string(index) + "]");
}

void Context::Pop() {
    if (!path_.empty()) path_.pop_back();
}

std::string Context::Path() const {
    std::string path;
    for (const std::string& part : path_)
        path += part;
    return path;
}

const char* TypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "nothing";
    }
    return "an unknown value";
}

Json WriteFloat(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // The shortest text of the float usually reads back as a double that narrows to the same
    // float; it keeps "0.1" from turning into 0.10000000149011612. Otherwise write the exact double.
    char buffer[32];
    // For 0.1f this writes "0.1", which reads back as the double 0.1 and narrows to the same
    // float, so 0.1 is stored.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) {
        double shortest = 0;
        auto [parsedEnd, parseEc] = std::from_chars(buffer, end, shortest);
        // The whole text must be consumed and the float must match exactly; otherwise the exact
        // double below is used, so no value changes on either way.
        if (parseEc == std::errc() && parsedEnd == end && static_cast<float>(shortest) == value)
            return Json(shortest);
    }
    return Json(static_cast<double>(value));
}

Json WriteDouble(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return Json(value);
}

// Accepts integers as well as fractions, and the three non-finite texts in their exact spelling.
// On failure a warning is added and out keeps its old value, so a default placed there beforehand
// survives.
bool ReadDouble(const Json& json, double& out, Context& context) {
    if (json.is_number()) {
        out = json.get<double>();
        return true;
    }
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (text == kNaNText) {
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (text == kInfinityText) {
            out = std::numeric_limits<double>::infinity();
            return true;
        }
        if (text == kNegativeInfinityText) {
            out = -std::numeric_limits<double>::infinity();
            return true;
        }
    }
    context.Warn(std::string("expected a number, found ") + TypeName(json));
    return false;
}

}  // namespace serializer_detail

// The name is noted before the lookup, so an absent member still counts as known. The pointer
// refers into the object and is null when the member is missing.
const Json* JsonReader::Find(std::string_view name) {
    visited_.emplace_back(name);
    auto it = object_.find(std::string(name));
    return it == object_.end() ? nullptr : &*it;
}

// Call this after the last Find: a member not yet asked for by then is reported as unknown.
void JsonReader::ReportUnknownMembers() {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        bool known = false;
        for (const std::string& name : visited_)
            if (name == it.key()) {
                known = true;
                break;
            }
        if (!known) context_.Warn("unknown member '" + it.key() + "'");
    }
}

std::string DumpCompact(const Json& tree, std::vector<std::string>* warnings) {
    try {
        return tree.dump();
    } catch (const Json::exception&) {
        // Only text that is not UTF-8 makes dumping fail; keep the rest of the record.
        if (warnings) warnings->push_back("a text is not valid UTF-8; invalid bytes were replaced");
        // The same compact form as above, with each invalid sequence replaced by U+FFFD instead of
        // throwing.
        return tree.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::optional<Json> ParseJson(std::string_view text, std::vector<std::string>* warnings) {
    // The parser takes a NUL byte for the end of the input and would accept what came before it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // The offset counts bytes from zero, not characters.
        if (warnings) warnings->push_back("not JSON: a NUL byte at offset " + std::to_string(nul));
        return std::nullopt;
    }
    if (NestsTooDeeply(text)) {
        if (warnings)
            warnings->push_back("JSON text nests deeper than " + std::to_string(kMaxDepth) + " levels");
        return std::nullopt;
    }
    try {
        // The text "null" parses to a JSON null, which is a value; only a failure gives an empty
        // optional.
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (warnings) warnings->push_back(std::string("not JSON: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace quorvel
