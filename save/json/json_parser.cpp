// The tolerant one-pass JSON parser: one loop over the text with an explicit stack of open containers,
// so input can nest only as deep as kJsonMaxDepth and never recurses.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "save/json/json_node.h"
#include "save/json/json_number.h"

namespace quorvel {
namespace {

// Appends one code point as one to four bytes: the lead byte carries the length and the top bits,
// each following byte six more. 0x20AC becomes E2 82 AC. The caller passes neither surrogate
// halves nor values above 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at text[pos]; -1 when they are not there.
int ReadCodeUnit(std::string_view text, std::size_t pos) {
    // The length test comes first, so the loop below never reads past the end of the text.
    if (pos + 4 > text.size()) return -1;
    int unit = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        int digit = HexValue(text[pos + k]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Bounds the part of a token that goes into an error message, since a token can be nearly as long
// as the input.
std::string Excerpt(std::string_view token) {
    constexpr std::size_t kMax = 64;
    if (token.size() <= kMax) return std::string(token);
    return std::string(token.substr(0, kMax)) + "...";
}

// Gives an unquoted token its type by trying the readers from narrowest to widest. 5 becomes an
// integer; 5.0 and 3000000000 fail ReadInt32 and become doubles. With the order of the first two
// reversed, no integer node would ever be made.
JsonNodePtr ParseScalar(const std::string& token) {
    std::int32_t as_int = 0;
    if (json_text::ReadInt32(token, as_int)) return std::make_shared<JsonDataNode>(as_int);
    double as_double = 0;
    if (json_text::ReadDouble(token, as_double)) return std::make_shared<JsonDataNode>(as_double);
    bool as_bool = false;
    if (json_text::ReadBool(token, as_bool)) return std::make_shared<JsonDataNode>(as_bool);
    throw JsonError(JsonErrorKind::UnknownToken, "json: unrecognised token '" + Excerpt(token) + "'");
}

// Turns a finished token into a node and hands it to its container. The value is built before the
// container is checked, so an unrecognised token outside any container is reported as unknown
// rather than as misplaced.
void ParseElement(const JsonNodePtr& container, const std::string& token, std::string_view name,
                  bool quoted) {
    // Quoted text stays text whatever it looks like: "5" in quotes is a string node, 5 without
    // them a number.
    JsonNodePtr value = quoted ? std::make_shared<JsonDataNode>(token) : ParseScalar(token);
    if (!container) {
        throw JsonError(JsonErrorKind::NoContainer,
                        "json: value '" + Excerpt(token) + "' outside any container");
    }
    // An array takes the value by position and ignores the name.
    if (container->Kind() == JsonNodeKind::Array) {
        container->Add(std::move(value));
    } else {
        container->Add(name, std::move(value));
    }
}

}  // namespace

JsonNodePtr JsonNode::Parse(std::string_view text, std::size_t maxInputBytes) {
    // A caller can lower the limit but not raise it above kJsonMaxInputBytes.
    const std::size_t limit = std::min(maxInputBytes, kJsonMaxInputBytes);
    if (text.size() > limit) {
        throw JsonError(JsonErrorKind::TooLarge, "json: text of " + std::to_string(text.size()) +
                                                     " bytes is over the limit of " + std::to_string(limit));
    }
    // An open container together with its depth in the tree, so that closing a child can restore
    // both for the parent.
    struct Open {
        JsonNodePtr node;
        int depth;
    };
    std::vector<Open> stack;
    // While the stack is not empty this is the node on its top; opening and closing a bracket must
    // keep the two in step.
    JsonNodePtr current;
    int current_depth = 0;
    std::string token;
    std::string name;
    // quoted says that the scan is inside quotation marks now. token_was_quoted outlives the
    // closing mark and tells, when the token ends, whether it is text or has to be interpreted.
    bool quoted = false;
    bool token_was_quoted = false;

    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        switch (c) {
            case '{':
            case '[': {
                if (quoted) {
                    token.push_back(c);
                    break;
                }
                JsonNodePtr node;
                if (c == '{') {
                    node = std::make_shared<JsonObjectNode>();
                } else {
                    node = std::make_shared<JsonArrayNode>();
                }
                int depth = 1;
                if (current) {
                    // A view into name, so the member has to be added before name is cleared
                    // below.
                    std::string_view trimmed = json_text::TrimWhiteSpace(name);
                    if (current->Kind() == JsonNodeKind::Array) {
                        // The child is attached when it opens, not when it closes; its own members
                        // are added later through the shared pointer.
                        current->Add(node);
                        depth = current_depth + 1;
                    } else if (!trimmed.empty()) {
                        current->Add(trimmed, node);
                        depth = current_depth + 1;
                    }
                }
                // A closed root stays current, so "[][]..." deepens the tree without growing the stack:
                // the bound is on the tree.
                if (depth > kJsonMaxDepth) {
                    throw JsonError(JsonErrorKind::TooDeep, "json: nesting deeper than " +
                                                                std::to_string(kJsonMaxDepth) +
                                                                " at offset " + std::to_string(i));
                }
                // The stack takes its copy of the pointer first, because node is moved into
                // current a few lines down.
                stack.push_back({node, depth});
                name.clear();
                token.clear();
                quoted = false;
                current = std::move(node);
                current_depth = depth;
                break;
            }
            case '}':
            case ']':
                if (quoted) {
                    token.push_back(c);
                    break;
                }
                if (stack.empty()) {
                    throw JsonError(JsonErrorKind::TooManyClosingBrackets,
                                    "json: too many closing brackets at offset " + std::to_string(i));
                }
                // Only the stack entry goes. current still refers to the container being closed,
                // so a last value with no comma after it, such as the 2 in [1,2], lands in the
                // right place.
                stack.pop_back();
                // A quoted empty text is a value too; without the flag "" would vanish.
                if (!token.empty() || token_was_quoted) {
                    ParseElement(current, token, json_text::TrimWhiteSpace(name), token_was_quoted);
                    token_was_quoted = false;
                }
                // The container is complete: its growth slack goes (a tree of small containers is
                // otherwise half slack).
                if (current && current->Kind() == JsonNodeKind::Array)
                    static_cast<JsonArrayNode&>(*current).Compact();
                else if (current && current->Kind() == JsonNodeKind::Object)
                    static_cast<JsonObjectNode&>(*current).Compact();
                name.clear();
                // Going back to the parent lets later values join it. After the root closes there
                // is no parent, and current keeps the root.
                if (!stack.empty()) {
                    current = stack.back().node;
                    current_depth = stack.back().depth;
                }
                quoted = false;
                // With the token empty and its quoted flag off, a comma right after the bracket
                // adds nothing.
                token.clear();
                break;
            case ':':
                if (quoted) {
                    token.push_back(c);
                    break;
                }
                // The text gathered so far turns out to be a member name. Swapping avoids a copy,
                // and the old name is then discarded with the clear.
                name.swap(token);
                token.clear();
                quoted = false;
                // The quotes belonged to the name. If the flag stayed set, the 1 in {"a":1} would
                // be stored as text.
                token_was_quoted = false;
                break;
            case '"':
                // The marks themselves never enter the token. An escaped one does not reach this
                // case, since the backslash case consumes it.
                quoted = !quoted;
                if (quoted) token_was_quoted = true;
                break;
            case ',':
                if (quoted) {
                    token.push_back(c);
                    break;
                }
                // An empty unquoted token adds nothing, so the comma in [1,] leaves one element,
                // while ["",1] keeps its empty text.
                if (!token.empty() || token_was_quoted) ParseElement(current, token, name, token_was_quoted);
                quoted = false;
                token_was_quoted = false;
                name.clear();
                token.clear();
                break;
            case '\r':
            case '\n':
                // Raw line breaks are dropped even inside quotes; a line break in a value has to
                // be written as an escape.
                break;
            case ' ':
            case '\t':
                // Outside quotes this is only layout, so {"a" : 1} gives the same name and value
                // as {"a":1}.
                if (quoted) token.push_back(c);
                break;
            case '\\':
                // Steps onto the escaped character. Outside quotes that character is skipped along
                // with the backslash.
                ++i;
                if (!quoted || i >= n) break;
                switch (text[i]) {
                    case 'b':
                        token.push_back('\b');
                        break;
                    case 'f':
                        token.push_back('\f');
                        break;
                    case 'n':
                        token.push_back('\n');
                        break;
                    case 'r':
                        token.push_back('\r');
                        break;
                    case 't':
                        token.push_back('\t');
                        break;
                    case 'u': {
                        // i stands on the u, so the digits start one further on.
                        int unit = ReadCodeUnit(text, i + 1);
                        if (unit < 0) {
                            throw JsonError(JsonErrorKind::InvalidEscape,
                                            "json: \\u without four hexadecimal digits at offset " +
                                                std::to_string(i - 1));
                        }
                        // Leaves i on the last digit; the loop's own increment moves past it.
                        i += 4;
                        // Escapes name UTF-16 code units: a pair becomes one character, a lone half
                        // becomes the replacement character.
                        std::uint32_t cp = static_cast<std::uint32_t>(unit);
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            int low = -1;
                            // Looks ahead for a second escape directly after the first, without
                            // consuming it yet.
                            if (i + 2 < n && text[i + 1] == '\\' && text[i + 2] == 'u') {
                                low = ReadCodeUnit(text, i + 3);
                            }
                            if (low >= 0xDC00 && low <= 0xDFFF) {
                                // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D
                                // << 10) + 0x200, which is 0x1F600.
                                cp = 0x10000 + ((cp - 0xD800) << 10) +
                                     (static_cast<std::uint32_t>(low) - 0xDC00);
                                // The second escape is six characters long. When the halves do not
                                // pair, i stays put and the next turn reads that escape by itself,
                                // or rejects it if its digits are bad.
                                i += 6;
                            } else {
                                cp = 0xFFFD;
                            }
                        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                            cp = 0xFFFD;
                        }
                        AppendUtf8(token, cp);
                        break;
                    }
                    default:
                        // Quotation mark, backslash and slash stand for themselves, and so does
                        // any other character without a case above.
                        token.push_back(text[i]);
                        break;
                }
                break;
            default: {
                // Copy the run of plain characters in one go.
                std::size_t end = i + 1;
                // Inside quotes brackets, commas, colons and spaces are plain text, so the run
                // stops only at a closing mark, an escape or a line break.
                if (quoted) {
                    while (end < n && text[end] != '"' && text[end] != '\\' && text[end] != '\r' &&
                           text[end] != '\n') {
                        ++end;
                    }
                } else {
                    // Outside quotes the run must stop at each character that has its own case in
                    // the outer switch. A new case there needs its character in this list too, or
                    // it would be swallowed into the token.
                    while (end < n) {
                        char d = text[end];
                        if (d == '{' || d == '}' || d == '[' || d == ']' || d == ':' || d == '"' ||
                            d == ',' || d == '\r' || d == '\n' || d == ' ' || d == '\t' || d == '\\') {
                            break;
                        }
                        ++end;
                    }
                }
                token.append(text.data() + i, end - i);
                // One short of the end, because the loop increments i before it looks at the next
                // character.
                i = end - 1;
                break;
            }
        }
    }
    // An opening mark without a partner turns the rest of the text into one token, which can only
    // be noticed once the input has run out.
    if (quoted) throw JsonError(JsonErrorKind::UnbalancedQuotes, "json: unbalanced quotation marks");
    return current;
}

}  // namespace quorvel
