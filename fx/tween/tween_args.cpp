// The argument table, its value texts and enumeration names, and the table operations every entry point
// starts with: pairs to a table, normalisation, and new tween ids.
#include "fx/tween/tween_args.h"

#include <array>
#include <cstdio>
#include <random>

#include "fx/tween/tween_engine.h"
#include "model/log/game_log.h"

namespace quorvel {

// --- the table ------------------------------------------------------------------------------------

bool TweenArgs::Add(std::string key, TweenValue value) {
    // Keys are compared exactly, so "Tint" and "tint" can sit side by side here; it is
    // NormaliseArguments that folds the case and turns such a pair into an error.
    if (Contains(key)) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

void TweenArgs::Set(std::string_view key, TweenValue value) {
    // An overwritten entry keeps its place in the order, and its type may change with the new
    // value. A new key goes to the end, which can move the whole storage and leave pointers from
    // earlier Find calls dangling.
    if (TweenValue* existing = Find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(value));
}

// A linear scan that returns a pointer into the vector. It stays usable only until an entry is
// added or removed, so callers must not keep it across Add, Set or Remove.
const TweenValue* TweenArgs::Find(std::string_view key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

TweenValue* TweenArgs::Find(std::string_view key) {
    for (Entry& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

bool TweenArgs::Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            // Erasing shifts the later entries down, which keeps the insertion order. The iterator
            // is invalid from here on, so the loop has to be left at once.
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

// --- texts ----------------------------------------------------------------------------------------

namespace {

// Merges several lambdas into one visitor for std::visit, with overload resolution picking the
// branch by the type held. Each lambda's call operator has to be brought in by the using line, or
// the calls would be ambiguous between the bases.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Nine significant digits are enough to tell any two floats apart, and %g drops trailing zeros:
// 2.0 gives "2", while the float 0.1 gives "0.100000001". A number 2 and a whole number 2
// therefore make the same key text.
std::string Number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

std::string Join(std::initializer_list<float> values) {
    std::string out = "(";
    bool first = true;
    for (float v : values) {
        if (!first) out += ", ";
        out += Number(v);
        first = false;
    }
    return out + ")";
}

// The position of a name is the value of its enum member: "backAndForth" is at index 2, as
// BackAndForth is 2. Reordering either side alone would make names and members disagree without a
// compile error.
constexpr std::array<std::string_view, 3> kRepeatNames = {"once", "restart", "backAndForth"};
constexpr std::array<std::string_view, 4> kColourPropertyNames = {"mainColour", "specularColour",
                                                                  "emissionColour", "rimColour"};
// Not tied to the numeric values of Space: TweenValueText and ParseSpace pick the entries by hand,
// so here index 0 has to stay the world name.
constexpr std::array<std::string_view, 2> kSpaceNames = {"world", "self"};

// Casts the index of the matching name straight to the enum, which is right only for lists in
// member order with no gaps. An unknown name, the empty one included, gives nullopt.
template <class E, std::size_t N>
std::optional<E> ParseName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (EqualsIgnoringCaseAscii(names[i], name)) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

// Each alternative of TweenValue needs its own branch. Dropping one does not always fail to
// compile: without the bool branch, a bool would promote to int and be reported as a whole number.
std::string_view TweenValueTypeName(const TweenValue& value) {
    return std::visit(
        Overloaded{
            [](const std::monostate&) -> std::string_view { return "no value"; },
            [](float) -> std::string_view { return "a number"; },
            [](int) -> std::string_view { return "a whole number"; },
            [](std::int64_t) -> std::string_view { return "a 64-bit whole number"; },
            [](double) -> std::string_view { return "a double"; },
            [](bool) -> std::string_view { return "true or false"; },
            [](const std::string&) -> std::string_view { return "text"; },
            [](const Vector2&) -> std::string_view { return "a Vector2"; },
            [](const Vector3&) -> std::string_view { return "a Vector3"; },
            [](const Vector4&) -> std::string_view { return "a Vector4"; },
            [](const Color&) -> std::string_view { return "a colour"; },
            [](const Rect&) -> std::string_view { return "a rectangle"; },
            [](TweenEase) -> std::string_view { return "an ease"; },
            [](TweenRepeatMode) -> std::string_view { return "a repeat mode"; },
            [](TweenColourProperty) -> std::string_view { return "a colour property"; },
            [](Space) -> std::string_view { return "a space"; },
            [](const Ref<GameObject>&) -> std::string_view { return "a game object"; },
            [](const Ref<Transform>&) -> std::string_view { return "a transform"; },
            [](const Ref<AudioSource>&) -> std::string_view { return "an audio source"; },
            [](const Strong<AudioClip>&) -> std::string_view { return "an audio clip"; },
            [](const std::vector<Vector3>&) -> std::string_view { return "a list of points"; },
            [](const std::vector<Ref<Transform>>&) -> std::string_view { return "a list of transforms"; },
        },
        value);
}

// Also makes the keys in PairsToTable, so a change of format here changes which keys match. All
// branches must return std::string, which is why the enum names, being views, are copied into one.
std::string TweenValueText(const TweenValue& value) {
    return std::visit(
        Overloaded{
            [](const std::monostate&) { return std::string(); },
            [](float v) { return Number(v); },
            [](int v) { return std::to_string(v); },
            [](std::int64_t v) { return std::to_string(v); },
            [](double v) { return Number(v); },
            [](bool v) { return std::string(v ? "true" : "false"); },
            [](const std::string& v) { return v; },
            [](const Vector2& v) {
                return Join({v.x, v.y});
            },
            [](const Vector3& v) {
                return Join({v.x, v.y, v.z});
            },
            [](const Vector4& v) {
                return Join({v.x, v.y, v.z, v.w});
            },
            [](const Color& v) {
                return Join({v.r, v.g, v.b, v.a});
            },
            [](const Rect& v) {
                return Join({v.x, v.y, v.width, v.height});
            },
            [](TweenEase v) { return std::string(TweenEaseName(v)); },
            [](TweenRepeatMode v) { return std::string(TweenRepeatModeName(v)); },
            [](TweenColourProperty v) { return std::string(TweenColourPropertyName(v)); },
            [](Space v) { return std::string(kSpaceNames[v == Space::World ? 0 : 1]); },
            [](const Ref<GameObject>& v) { return v.IsNull() ? std::string() : v->name(); },
            [](const Ref<Transform>& v) { return v.IsNull() ? std::string() : v->name(); },
            [](const Ref<AudioSource>& v) { return v.IsNull() ? std::string() : v->name(); },
            [](const Strong<AudioClip>& v) { return v.IsNull() ? std::string() : v->name(); },
            [](const std::vector<Vector3>& v) { return std::to_string(v.size()) + " points"; },
            [](const std::vector<Ref<Transform>>& v) { return std::to_string(v.size()) + " transforms"; },
        },
        value);
}

// Shared by the check and the typed reads, so both accept the same number types. A bool is refused
// as well, because get_if looks at the exact alternative and converts nothing.
std::optional<float> TweenNumber(const TweenValue& value) {
    if (const float* f = std::get_if<float>(&value)) return *f;
    if (const int* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    if (const double* d = std::get_if<double>(&value)) return static_cast<float>(*d);
    return std::nullopt;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    // Bytes outside A to Z, including those of multi-byte UTF-8 characters, stay as they are, so
    // the length never changes.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsIgnoringCaseAscii(std::string_view a, std::string_view b) {
    // Equal lengths are a precondition of the loop, which indexes b by the size of a.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string_view TweenRepeatModeName(TweenRepeatMode mode) {
    // A negative value becomes a huge index in this cast, so the one comparison below catches both
    // ends of the range; an unknown mode gives an empty name.
    const auto i = static_cast<std::size_t>(mode);
    return i < kRepeatNames.size() ? kRepeatNames[i] : std::string_view();
}

std::optional<TweenRepeatMode> ParseTweenRepeatMode(std::string_view name) {
    return ParseName<TweenRepeatMode>(kRepeatNames, name);
}

std::string_view TweenColourPropertyName(TweenColourProperty property) {
    const auto i = static_cast<std::size_t>(property);
    return i < kColourPropertyNames.size() ? kColourPropertyNames[i] : std::string_view();
}

std::optional<TweenColourProperty> ParseTweenColourProperty(std::string_view name) {
    return ParseName<TweenColourProperty>(kColourPropertyNames, name);
}

std::optional<Space> ParseSpace(std::string_view name) {
    if (EqualsIgnoringCaseAscii(name, kSpaceNames[0])) return Space::World;
    if (EqualsIgnoringCaseAscii(name, kSpaceNames[1])) return Space::Self;
    return std::nullopt;
}

// --- the table operations -------------------------------------------------------------------------

std::optional<TweenArgs> TweenEngine::PairsToTable(std::vector<TweenValue> pairs) {
    // An odd count means a key without a value, or a shifted list in which values would be taken
    // for keys. An empty list is fine and gives an empty table.
    if (pairs.size() % 2 != 0) {
        GameLog::Error("TweenEngine::PairsToTable: " + std::to_string(pairs.size()) +
                       " values do not make key and value pairs");
        return std::nullopt;
    }
    TweenArgs table;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (std::holds_alternative<std::monostate>(pairs[i])) {
            // Keys are counted from 1 in the message: i = 2 is the second pair, reported as key 2.
            GameLog::Error("TweenEngine::PairsToTable: key " + std::to_string(i / 2 + 1) + " is empty");
            return std::nullopt;
        }
        std::string key = TweenValueText(pairs[i]);
        // The key is passed as a copy because the message below still needs it, while the value is
        // moved out of the list. Duplicates are judged by text, so the whole number 2 clashes with
        // the text "2".
        if (!table.Add(key, std::move(pairs[i + 1]))) {
            GameLog::Error("TweenEngine::PairsToTable: the key '" + key + "' is given twice");
            return std::nullopt;
        }
    }
    return table;
}

std::optional<TweenArgs> TweenEngine::NormaliseArguments(TweenArgs& table) {
    TweenArgs result;
    // Floats hold whole numbers exactly only up to 16777216; 16777217 comes out as 16777216. The
    // caller's keys keep their case, and only the returned table has them in lower case.
    for (auto& [key, value] : table) {
        // Converted in the caller's table too, as far as the walk got: callers may rely on it.
        if (const int* i = std::get_if<int>(&value))
            value = static_cast<float>(*i);
        else if (const double* d = std::get_if<double>(&value))
            value = static_cast<float>(*d);
        if (std::holds_alternative<std::monostate>(value)) {
            GameLog::Error("TweenEngine::NormaliseArguments: the key '" + key + "' holds no value");
            return std::nullopt;
        }
        std::string lower = LowerAscii(key);
        // The value is copied, not moved, so that the caller's table keeps it. Two keys that
        // differ only in case, such as "Tint" and "tint", collide here.
        if (!result.Add(lower, value)) {
            GameLog::Error("TweenEngine::NormaliseArguments: the key '" + key + "' is given twice (as '" +
                           lower + "')");
            return std::nullopt;
        }
    }
    return result;
}

std::string TweenEngine::NewTweenId() {
    // Seeded once, on the first call; later calls continue the same sequence, which is why they do
    // not repeat an id by being reseeded.
    static std::mt19937_64 generator{std::random_device{}()};
    std::array<unsigned char, 16> bytes{};
    // Each 64-bit draw fills eight bytes, lowest byte first, so two draws fill all sixteen.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t r = generator();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<unsigned char>(r >> (8 * j));
    }
    // The masks keep the random low bits and fix only the high ones: 0xab in byte 6 becomes 0x4b,
    // and 0xff in byte 8 becomes 0xbf. This must come after the fill, which would overwrite the
    // marks.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // the standard variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 32 digits
        // and 4 dashes, the 36 characters reserved above.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0f];
    }
    return id;
}

}  // namespace quorvel
