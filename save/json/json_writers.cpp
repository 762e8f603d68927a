// Text writers of the JSON document model: compact, prefix-indented and level-indented, and the
// escaping of texts they share.
#include <limits>
#include <string>

#include "save/json/json_node.h"

namespace quorvel {
namespace {

// Turns a tree of JSON nodes into text in three layouts. Each public entry starts an empty string
// and hands it down the tree by virtual calls; containers append their brackets, commas and line
// breaks and let each child append itself in between. The entries start the depth at 1 and each
// container passes on one more. A failure is thrown as JsonError, and the partial text goes away
// with the entry's local string.
constexpr std::string_view kBaseText = "null";
constexpr std::string_view kIndentUnit = "    ";

// The root counts as depth 1, so exactly kJsonMaxDepth nested containers pass and one more throws.
// Only arrays and objects call this, before they write their opening bracket, which bounds the
// recursion of the writers.
void CheckDepth(int depth) {
    if (depth > kJsonMaxDepth) {
        throw JsonError(JsonErrorKind::TooDeep,
                        "json: node tree nests deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
}

// Works byte by byte. The bytes of a multi-byte UTF-8 character never equal one of the ASCII
// characters listed here, so such text passes through whole.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out.push_back(c);
                break;
        }
    }
}

void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    AppendEscaped(out, text);
    out.push_back('"');
}

void AppendLevelSpaces(std::string& out, int level) {
    // Level 0 gives two spaces, level 1 four, level 2 six; a negative level gives none. The cast
    // comes before the addition so that the largest int does not overflow.
    if (level >= 0) out.append(2 * (static_cast<std::size_t>(level) + 1), ' ');
}

// Stays at the largest int, where adding one would be undefined signed overflow.
int NextLevel(int level) {
    return level < std::numeric_limits<int>::max() ? level + 1 : level;
}

const char* TagName(JsonValueTag tag) {
    switch (tag) {
        case JsonValueTag::None:
            return "none";
        case JsonValueTag::Array:
            return "array";
        case JsonValueTag::Object:
            return "object";
        case JsonValueTag::Text:
            return "text";
        case JsonValueTag::Int:
            return "int";
        case JsonValueTag::Double:
            return "double";
        case JsonValueTag::Bool:
            return "bool";
        case JsonValueTag::Float:
            return "float";
    }
    // Reached only by a tag value outside the enumerators above, such as one cast from an int.
    return "unknown";
}

}  // namespace

std::string JsonNode::EscapeText(std::string_view text) {
    std::string out;
    // A lower bound: each escaped character takes two bytes, so the string may still grow.
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

std::string JsonNode::ToText() const {
    std::string out;
    AppendText(out, 1);
    return out;
}

std::string JsonNode::ToIndentedText(std::string_view prefix) const {
    std::string out;
    // One prefix is shared by reference through the whole tree. Each container lengthens it for
    // its children and cuts it back before it returns, so siblings start from the same indent.
    std::string running_prefix(prefix);
    AppendIndentedText(out, running_prefix, 1);
    return out;
}

// With level 0 the outer container's items get two spaces; with -1 they start at the margin and
// the next level gets two.
std::string JsonNode::ToJsonText(int level) const {
    std::string out;
    AppendJsonText(out, level, 1);
    return out;
}

// ---- base and placeholder ----

void JsonNode::AppendText(std::string& out, int) const {
    out += kBaseText;
}
void JsonNode::AppendIndentedText(std::string& out, std::string&, int) const {
    out += kBaseText;
}
void JsonNode::AppendJsonText(std::string& out, int, int) const {
    out += kBaseText;
}

void JsonLazyNode::AppendText(std::string&, int) const {}
void JsonLazyNode::AppendIndentedText(std::string&, std::string&, int) const {}
void JsonLazyNode::AppendJsonText(std::string&, int, int) const {}

// ---- value ----

void JsonDataNode::AppendText(std::string& out, int) const {
    AppendQuoted(out, value_);
}
void JsonDataNode::AppendIndentedText(std::string& out, std::string&, int) const {
    AppendQuoted(out, value_);
}

void JsonDataNode::AppendJsonText(std::string& out, int, int) const {
    switch (Tag()) {
        case JsonValueTag::Text:
            AppendQuoted(out, value_);
            return;
        case JsonValueTag::Int:
        case JsonValueTag::Double:
        case JsonValueTag::Float:
            // Numeric tags write their stored text unquoted, while the other two layouts quote a
            // value whatever its tag.
            out += value_;
            return;
        // None and Bool end here, as do the container tags, so one such value stops the whole
        // ToJsonText call.
        default:
            throw JsonError(JsonErrorKind::TagNotAllowed,
                            std::string("json: a value tagged ") + TagName(Tag()) + " (" +
                                std::to_string(static_cast<int>(Tag())) + ") has no level text");
    }
}

// ---- array ----

void JsonArrayNode::AppendText(std::string& out, int depth) const {
    CheckDepth(depth);
    out.push_back('[');
    bool first = true;
    for (const JsonNodePtr& item : items_) {
        if (!first) out.push_back(',');
        first = false;
        item->AppendText(out, depth + 1);
    }
    out.push_back(']');
}

void JsonArrayNode::AppendIndentedText(std::string& out, std::string& prefix, int depth) const {
    CheckDepth(depth);
    const std::size_t outer = prefix.size();
    out.push_back('[');
    prefix += kIndentUnit;
    bool first = true;
    for (const JsonNodePtr& item : items_) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('\n');
        out += prefix;
        item->AppendIndentedText(out, prefix, depth + 1);
    }
    // Cut back before the closing bracket, so that it lines up with the line that opened the
    // array. The first line gets no prefix, since the prefix is written only after a line break.
    prefix.resize(outer);
    out.push_back('\n');
    out += prefix;
    out.push_back(']');
}

void JsonArrayNode::AppendJsonText(std::string& out, int level, int depth) const {
    CheckDepth(depth);
    out.push_back('[');
    bool first = true;
    for (const JsonNodePtr& item : items_) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('\n');
        AppendLevelSpaces(out, level);
        item->AppendJsonText(out, NextLevel(level), depth + 1);
    }
    out.push_back('\n');
    AppendLevelSpaces(out, level);
    out.push_back(']');
}

// ---- object ----

void JsonObjectNode::AppendText(std::string& out, int depth) const {
    CheckDepth(depth);
    out.push_back('{');
    bool first = true;
    for (const Slot& slot : slots_) {
        // Tested before the comma, so an unused slot leaves no stray separator: slots unused, a,
        // unused, b give two members with one comma.
        if (!slot.used) continue;
        if (!first) out.push_back(',');
        first = false;
        AppendQuoted(out, slot.key);
        out.push_back(':');
        slot.value->AppendText(out, depth + 1);
    }
    out.push_back('}');
}

void JsonObjectNode::AppendIndentedText(std::string& out, std::string& prefix, int depth) const {
    CheckDepth(depth);
    const std::size_t outer = prefix.size();
    out.push_back('{');
    prefix += kIndentUnit;
    bool first = true;
    for (const Slot& slot : slots_) {
        if (!slot.used) continue;
        if (!first) out.push_back(',');
        first = false;
        out.push_back('\n');
        out += prefix;
        AppendQuoted(out, slot.key);
        out += " : ";
        slot.value->AppendIndentedText(out, prefix, depth + 1);
    }
    prefix.resize(outer);
    out.push_back('\n');
    out += prefix;
    out.push_back('}');
}

void JsonObjectNode::AppendJsonText(std::string& out, int level, int depth) const {
    CheckDepth(depth);
    out.push_back('{');
    bool first = true;
    for (const Slot& slot : slots_) {
        if (!slot.used) continue;
        if (!first) out.push_back(',');
        first = false;
        out.push_back('\n');
        AppendLevelSpaces(out, level);
        // Keys are escaped here too, so that any key gives valid text.
        AppendQuoted(out, slot.key);
        out.push_back(':');
        // The level is passed by value, so unlike the shared prefix it needs no restoring before
        // the closing brace.
        slot.value->AppendJsonText(out, NextLevel(level), depth + 1);
    }
    out.push_back('\n');
    AppendLevelSpaces(out, level);
    out.push_back('}');
}

}  // namespace quorvel
