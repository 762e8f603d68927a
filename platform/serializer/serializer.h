// Record serializer over JSON text: records describe their members once (Describe) and are written
// to compact JSON and read back, with warnings for what does not fit instead of exceptions.
//
// A record type opts in with a function found by argument-dependent lookup:
//
//   template <class Archive>
//   void Describe(Archive& archive, LevelSize& size) {
//       archive.Member("width", size.width);
//       archive.Member("height", size.height);
//   }
//
// The same function drives writing (JsonWriter, which never modifies the record) and reading
// (JsonReader). Supported member types: bool, integers (range-checked), float and double (NaN and
// the infinities as the texts "NaN", "Infinity", "-Infinity"), std::string, enums (as their
// integer), described records, std::optional / std::shared_ptr / std::unique_ptr (written only
// when present, read back as absent when missing or null), lists (push_back), sets (insert) and
// maps of any key type (key_type + mapped_type) written as a list of {key, value} entries.
//
// Reading never throws for bad input. A missing member keeps the value the record was constructed
// with; a member of the wrong type keeps it too and adds a warning, as does an unknown member.
// ReadMode::Strict turns "read with warnings" into failure; ReadMode::Whole also fails on a missing
// member, except optional and pointer members and those described with OptionalMember (members a
// format adds later, which older texts lack).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvel {

// Objects keep their member order, so texts come out in the declared order.
using JsonTree = nlohmann::ordered_json;

enum class ReadMode {
    Lenient,  // warnings are reported, the read still succeeds
    Strict,   // any warning fails the read
    Whole,    // Strict, and every member that is not optional must be there
};

namespace serializer_detail {

// Collects warnings with the path of the offending value ("checkpoints[2].point.x").
class Context {
  public:
    static constexpr std::size_t kMaxWarnings = 100;

    explicit Context(std::vector<std::string>* warnings, ReadMode mode = ReadMode::Lenient)
        : warnings_(warnings), mode_(mode) {}

    ReadMode mode() const { return mode_; }
    void Warn(std::string_view message);
    std::size_t WarningCount() const { return count_; }

    void PushMember(std::string_view name);
    void PushIndex(std::size_t index);
    void Pop();

  private:
    std::string Path() const;

    std::vector<std::string>* warnings_;
    ReadMode mode_;
    std::vector<std::string> path_;
    std::size_t count_ = 0;
};

// Pops the path segment it pushed.
class PathScope {
  public:
    PathScope(Context& context, std::string_view member) : context_(context) { context_.PushMember(member); }
    PathScope(Context& context, std::size_t index) : context_(context) { context_.PushIndex(index); }
    ~PathScope() { context_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

  private:
    Context& context_;
};

const char* TypeName(const JsonTree& value);

// Float and double writing and reading (shortest text that reads back the same value).
JsonTree WriteFloat(float value);
JsonTree WriteDouble(double value);
bool ReadDouble(const JsonTree& json, double& out, Context& context);

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
struct IsSmartPointer : std::false_type {};
template <class U>
struct IsSmartPointer<std::shared_ptr<U>> : std::true_type {};
template <class U, class D>
struct IsSmartPointer<std::unique_ptr<U, D>> : std::true_type {};

template <class T>
constexpr bool kIsText = std::is_same_v<T, std::string>;

template <class T>
constexpr bool kIsMap = !kIsText<T> && requires(T & m, const T& cm) {
    typename T::key_type;
    typename T::mapped_type;
    cm.begin();
    cm.end();
    m.clear();
    m.try_emplace(std::declval<const typename T::key_type&>(), std::declval<typename T::mapped_type>());
};

template <class T>
constexpr bool kIsSet = !kIsText<T> && !kIsMap<T> && requires(T & s, const T& cs) {
    typename T::key_type;
    cs.begin();
    cs.end();
    s.clear();
    s.insert(std::declval<typename T::value_type>());
};

template <class T>
constexpr bool kIsList = !kIsText<T> && !kIsMap<T> && !kIsSet<T> && requires(T & l, const T& cl) {
    typename T::value_type;
    cl.begin();
    cl.end();
    l.clear();
    l.push_back(std::declval<typename T::value_type>());
};

}  // namespace serializer_detail

class JsonWriter;
class JsonReader;

template <class T>
concept DescribedRecord = requires(JsonWriter& w, JsonReader& r, T& value) {
    Describe(w, value);
    Describe(r, value);
};

// Builds the members of one JSON object from a record.
class JsonWriter {
  public:
    static constexpr bool kReading = false;

    JsonWriter(JsonTree& object, serializer_detail::Context& context) : object_(object), context_(context) {}

    template <class T>
    void Member(std::string_view name, const T& value);
    template <class T>
    void OptionalMember(std::string_view name, const T& value) {
        Member(name, value);
    }

    // A map written as a list of entries whose two members carry the given names.
    template <class M>
    void MapMember(std::string_view name, const M& map, std::string_view keyName, std::string_view valueName);

    template <class T>
    static JsonTree Value(const T& value, serializer_detail::Context& context);

    template <class M>
    static JsonTree MapValue(const M& map, std::string_view keyName, std::string_view valueName,
                             serializer_detail::Context& context);

  private:
    template <class T>
    static bool IsAbsent(const T& value) {
        if constexpr (serializer_detail::IsOptional<T>::value || serializer_detail::IsSmartPointer<T>::value)
            return !value;
        else
            return false;
    }

    JsonTree& object_;
    serializer_detail::Context& context_;
};

// Reads the members of one JSON object into a record.
class JsonReader {
  public:
    static constexpr bool kReading = true;

    JsonReader(const JsonTree& object, serializer_detail::Context& context)
        : object_(object), context_(context) {}

    template <class T>
    void Member(std::string_view name, T& value);
    // May be missing even from a whole record.
    template <class T>
    void OptionalMember(std::string_view name, T& value);

    template <class M>
    void MapMember(std::string_view name, M& map, std::string_view keyName, std::string_view valueName);

    // Warns about every member of the object that the description did not ask for.
    void ReportUnknownMembers();

    // Reads one value; false (with a warning) when the JSON value does not fit, and then the
    // target keeps what it held.
    template <class T>
    static bool Value(const JsonTree& json, T& value, serializer_detail::Context& context);

    template <class M>
    static bool MapValue(const JsonTree& json, M& map, std::string_view keyName, std::string_view valueName,
                         serializer_detail::Context& context);

  private:
    const JsonTree* Find(std::string_view name);
    template <class T>
    void ReadMember(std::string_view name, T& value, bool mayBeMissing);

    const JsonTree& object_;
    serializer_detail::Context& context_;
    std::vector<std::string> visited_;
};

// --- Entry points ----------------------------------------------------------------------------------

// The record as a JSON tree. Text that is not valid UTF-8 is written with replacement characters
// and reported as a warning.
template <class T>
JsonTree ToJson(const T& record, std::vector<std::string>* warnings = nullptr) {
    serializer_detail::Context context(warnings);
    return JsonWriter::Value(record, context);
}

// Compact JSON text (no white space between tokens).
std::string DumpCompact(const JsonTree& tree, std::vector<std::string>* warnings = nullptr);

template <class T>
std::string SerializeCompact(const T& record, std::vector<std::string>* warnings = nullptr) {
    return DumpCompact(ToJson(record, warnings), warnings);
}

// Parses JSON text; none (with a warning) for text that is not JSON or nests too deeply.
std::optional<JsonTree> ParseJson(std::string_view text, std::vector<std::string>* warnings = nullptr);

// Fills a new record from the tree and moves it into record; false (record untouched) when the
// tree is not of the record's shape, or in strict mode when there was any warning.
template <class T>
bool FromJson(const JsonTree& tree, T& record, std::vector<std::string>* warnings = nullptr,
              ReadMode mode = ReadMode::Lenient) {
    serializer_detail::Context context(warnings, mode);
    T fresh{};
    if (!JsonReader::Value(tree, fresh, context)) return false;
    if (mode != ReadMode::Lenient && context.WarningCount() > 0) return false;
    record = std::move(fresh);
    return true;
}

template <class T>
bool Deserialize(std::string_view text, T& record, std::vector<std::string>* warnings = nullptr,
                 ReadMode mode = ReadMode::Lenient) {
    std::optional<JsonTree> tree = ParseJson(text, warnings);
    if (!tree) return false;
    return FromJson(*tree, record, warnings, mode);
}

// --- JsonWriter ------------------------------------------------------------------------------------

template <class T>
void JsonWriter::Member(std::string_view name, const T& value) {
    if (IsAbsent(value)) return;  // a missing member stays missing
    serializer_detail::PathScope scope(context_, name);
    object_[std::string(name)] = Value(value, context_);
}

template <class M>
void JsonWriter::MapMember(std::string_view name, const M& map, std::string_view keyName,
                           std::string_view valueName) {
    serializer_detail::PathScope scope(context_, name);
    object_[std::string(name)] = MapValue(map, keyName, valueName, context_);
}

template <class M>
JsonTree JsonWriter::MapValue(const M& map, std::string_view keyName, std::string_view valueName,
                              serializer_detail::Context& context) {
    JsonTree list = JsonTree::array();
    std::size_t index = 0;
    for (const auto& [key, value] : map) {
        serializer_detail::PathScope scope(context, index++);
        JsonTree entry = JsonTree::object();
        entry[std::string(keyName)] = Value(key, context);
        entry[std::string(valueName)] = Value(value, context);
        list.push_back(std::move(entry));
    }
    return list;
}

template <class T>
JsonTree JsonWriter::Value(const T& value, serializer_detail::Context& context) {
    using namespace serializer_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return JsonTree(value);
    } else if constexpr (std::is_enum_v<T>) {
        return JsonTree(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return JsonTree(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return WriteFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return WriteDouble(value);
    } else if constexpr (kIsText<T>) {
        return JsonTree(value);
    } else if constexpr (IsOptional<T>::value || IsSmartPointer<T>::value) {
        if (!value) return JsonTree(nullptr);
        return Value(*value, context);
    } else if constexpr (kIsMap<T>) {
        return MapValue(value, "key", "value", context);
    } else if constexpr (kIsSet<T> || kIsList<T>) {
        JsonTree list = JsonTree::array();
        for (const auto& element : value)
            list.push_back(Value(element, context));
        return list;
    } else {
        static_assert(DescribedRecord<T>, "type has no Describe function for the serializer");
        JsonTree object = JsonTree::object();
        JsonWriter writer(object, context);
        // The writer only reads through the reference.
        Describe(writer, const_cast<T&>(value));
        return object;
    }
}

// --- JsonReader ------------------------------------------------------------------------------------

template <class T>
void JsonReader::Member(std::string_view name, T& value) {
    ReadMember(name, value,
               serializer_detail::IsOptional<T>::value || serializer_detail::IsSmartPointer<T>::value);
}

template <class T>
void JsonReader::OptionalMember(std::string_view name, T& value) {
    ReadMember(name, value, true);
}

template <class T>
void JsonReader::ReadMember(std::string_view name, T& value, bool mayBeMissing) {
    const JsonTree* json = Find(name);
    if (!json) {  // missing: the constructed value stays
        if (!mayBeMissing && context_.mode() == ReadMode::Whole)
            context_.Warn("missing member '" + std::string(name) + "'");
        return;
    }
    serializer_detail::PathScope scope(context_, name);
    Value(*json, value, context_);
}

template <class M>
void JsonReader::MapMember(std::string_view name, M& map, std::string_view keyName,
                           std::string_view valueName) {
    const JsonTree* json = Find(name);
    if (!json) {
        if (context_.mode() == ReadMode::Whole) context_.Warn("missing member '" + std::string(name) + "'");
        return;
    }
    serializer_detail::PathScope scope(context_, name);
    MapValue(*json, map, keyName, valueName, context_);
}

template <class M>
bool JsonReader::MapValue(const JsonTree& json, M& map, std::string_view keyName, std::string_view valueName,
                          serializer_detail::Context& context) {
    using namespace serializer_detail;
    if (!json.is_array()) {
        context.Warn(std::string("expected a list of entries, found ") + TypeName(json));
        return false;
    }
    map.clear();
    std::size_t index = 0;
    for (const JsonTree& entry : json) {
        PathScope scope(context, index++);
        if (!entry.is_object()) {
            context.Warn(std::string("expected an entry object, found ") + TypeName(entry));
            continue;
        }
        const JsonTree* keyJson = nullptr;
        const JsonTree* valueJson = nullptr;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == keyName)
                keyJson = &it.value();
            else if (it.key() == valueName)
                valueJson = &it.value();
            else
                context.Warn("unknown member '" + it.key() + "'");
        }
        if (!keyJson || !valueJson) {
            context.Warn("entry without '" + std::string(keyJson ? valueName : keyName) + "'; skipped");
            continue;
        }
        typename M::key_type key{};
        typename M::mapped_type mapped{};
        bool keyOk;
        {
            PathScope keyScope(context, keyName);
            keyOk = Value(*keyJson, key, context);
        }
        bool valueOk;
        {
            PathScope valueScope(context, valueName);
            valueOk = Value(*valueJson, mapped, context);
        }
        if (!keyOk || !valueOk) continue;
        if (!map.try_emplace(key, std::move(mapped)).second)
            context.Warn("repeated key; the first entry is kept");
    }
    return true;
}

template <class T>
bool JsonReader::Value(const JsonTree& json, T& value, serializer_detail::Context& context) {
    using namespace serializer_detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            context.Warn(std::string("expected a bool, found ") + TypeName(json));
            return false;
        }
        value = json.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!Value(json, raw, context)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (json.is_number_unsigned()) {
            const auto raw = json.get<std::uint64_t>();
            if (raw <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                value = static_cast<T>(raw);
                return true;
            }
        } else if (json.is_number_integer()) {
            const auto raw = json.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (raw >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                    raw <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
                    value = static_cast<T>(raw);
                    return true;
                }
            } else if (raw >= 0 && static_cast<std::uint64_t>(raw) <= std::numeric_limits<T>::max()) {
                value = static_cast<T>(raw);
                return true;
            }
        } else {
            context.Warn(std::string("expected an integer, found ") + TypeName(json));
            return false;
        }
        context.Warn("integer " + json.dump() + " is out of range");
        return false;
    } else if constexpr (std::is_same_v<T, float>) {
        double raw = 0;
        if (!ReadDouble(json, raw, context)) return false;
        const auto narrowed = static_cast<float>(raw);
        if (std::isinf(narrowed) && std::isfinite(raw)) {
            context.Warn("number " + json.dump() + " is out of range for a float");
            return false;
        }
        value = narrowed;
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadDouble(json, value, context);
    } else if constexpr (kIsText<T>) {
        if (!json.is_string()) {
            context.Warn(std::string("expected a text, found ") + TypeName(json));
            return false;
        }
        value = json.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        value.reset();
        if (json.is_null()) return true;
        typename T::value_type inner{};
        if (!Value(json, inner, context)) return false;
        value = std::move(inner);
        return true;
    } else if constexpr (IsSmartPointer<T>::value) {
        using Element = typename T::element_type;
        value.reset();
        if (json.is_null()) return true;
        T inner(new Element());
        if (!Value(json, *inner, context)) return false;
        value = std::move(inner);
        return true;
    } else if constexpr (kIsMap<T>) {
        return MapValue(json, value, "key", "value", context);
    } else if constexpr (kIsSet<T> || kIsList<T>) {
        if (!json.is_array()) {
            context.Warn(std::string("expected a list, found ") + TypeName(json));
            return false;
        }
        value.clear();
        std::size_t index = 0;
        for (const JsonTree& item : json) {
            PathScope scope(context, index++);
            typename T::value_type element{};
            if (!Value(item, element, context)) continue;
            if constexpr (kIsSet<T>) {
                if (!value.insert(std::move(element)).second) context.Warn("repeated element; skipped");
            } else {
                value.push_back(std::move(element));
            }
        }
        return true;
    } else {
        static_assert(DescribedRecord<T>, "type has no Describe function for the serializer");
        if (!json.is_object()) {
            context.Warn(std::string("expected an object, found ") + TypeName(json));
            return false;
        }
        JsonReader reader(json, context);
        Describe(reader, value);
        reader.ReportUnknownMembers();
        return true;
    }
}

}  // namespace quorvel
