// JSON document model: the node kinds, the tolerant one-pass parser, lookups that never fail and the
// value-text conversions, plus the text writers and the binary form declared on the base node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel {

// Type tag of a node; also the tag byte of the binary form. Containers keep None.
enum class JsonValueTag : int {
    None = 0,
    Array = 1,
    Object = 2,
    Text = 3,
    Int = 4,
    Double = 5,
    Bool = 6,
    Float = 7,
};

enum class JsonNodeKind { Base, Array, Object, Data, Lazy };

enum class JsonErrorKind {
    TooManyClosingBrackets,
    UnbalancedQuotes,
    UnknownToken,       // a bare token that is neither a number nor true/false (null included)
    InvalidEscape,      // \u without four hexadecimal digits
    NoContainer,        // a value before any opening bracket
    PlaceholderReused,  // a second write through the same placeholder
    TooDeep,            // nesting beyond kJsonMaxDepth
    TooLarge,           // input or text beyond kJsonMaxInputBytes
    UnknownTag,         // binary form
    TagNotAllowed,      // level text of a value whose tag has no bare form
    TruncatedData,      // binary form ends early
    CorruptData,        // binary form holds an impossible count or length
    InvalidBase64,
    FileError,
    CompressionNotAvailable,
};

// Every failure of the model is thrown as a JsonError; nothing else is thrown on bad input.
class JsonError : public std::runtime_error {
  public:
    JsonError(JsonErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    JsonErrorKind Kind() const { return kind_; }

  private:
    JsonErrorKind kind_;
};

// The parser and the binary reader refuse deeper nesting and larger inputs: the text can come from
// the network, and the writers recurse once per level.
inline constexpr int kJsonMaxDepth = 512;
inline constexpr std::size_t kJsonMaxInputBytes = std::size_t{64} << 20;
// Parsed, a text takes about ten times its size: callers of downloaded text pass this lower cap.
inline constexpr std::size_t kJsonMaxDownloadBytes = std::size_t{4} << 20;

class JsonNode;
class JsonArrayNode;
class JsonObjectNode;
class JsonDataNode;
class JsonLazyNode;
class JsonBinaryWriter;
class JsonBinaryReader;

// Nodes have identity (equality, RemoveNode and placeholders all work on it), so they are shared
// objects: always create them with std::make_shared. A null pointer stands for "no node".
// Containers never hold a null pointer: adding one is ignored. A tree must stay a tree and, when built
// in code, within kJsonMaxDepth: the writers refuse deeper trees, and a node added under its own
// descendant makes a cycle that leaks and that the writers refuse the same way.
using JsonNodePtr = std::shared_ptr<JsonNode>;

// Texts are UTF-8. Numbers are read and written in one fixed format whatever the device's locale:
// decimal point '.', group separator ',' (accepted when reading floats, never written), shortest text
// that reads back to the same value, and Infinity, -Infinity and NaN for the special values.
class JsonNode : public std::enable_shared_from_this<JsonNode> {
  public:
    JsonNode() = default;
    JsonNode(const JsonNode&) = delete;
    JsonNode& operator=(const JsonNode&) = delete;
    virtual ~JsonNode() = default;

    virtual JsonNodeKind Kind() const { return JsonNodeKind::Base; }

    // Children and lookups. The base node has none; each kind documents its own behaviour.
    virtual void Add(std::string_view key, JsonNodePtr node);
    virtual JsonNodePtr GetAt(int index);
    virtual void SetAt(int index, JsonNodePtr node);
    virtual JsonNodePtr Get(std::string_view key);
    virtual void Set(std::string_view key, JsonNodePtr node);
    virtual const std::string& Value() const;
    virtual void SetValue(std::string text);
    virtual int Count() const;
    virtual void Add(JsonNodePtr node);
    virtual JsonNodePtr RemoveKey(std::string_view key);
    virtual JsonNodePtr RemoveAt(int index);
    virtual JsonNodePtr RemoveNode(const JsonNodePtr& node);
    virtual std::vector<JsonNodePtr> Children() const;
    // Every descendant, depth first: each child followed by its own descendants.
    std::vector<JsonNodePtr> DeepChildren() const;

    JsonValueTag Tag() const { return tag_; }
    void SetTag(JsonValueTag tag) { tag_ = tag; }

    // Conversions of the value text; a text that does not read gives 0 (GetBool: see below).
    virtual std::int32_t GetInt();
    virtual void SetInt(std::int32_t value);
    virtual float GetFloat();
    virtual void SetFloat(float value);
    virtual double GetDouble();
    virtual void SetDouble(double value);
    // true/false in either case with white space around; otherwise true exactly when the text is not empty.
    virtual bool GetBool();
    virtual void SetBool(bool value);

    virtual std::shared_ptr<JsonArrayNode> AsArrayNode();
    virtual std::shared_ptr<JsonObjectNode> AsObjectNode();

    // Identity, except that a placeholder also equals none.
    virtual bool Equals(const JsonNode* other) const { return other == this; }
    std::size_t HashCode() const { return std::hash<const JsonNode*>{}(this); }

    // Text writers (json_writers.cpp). Compact text quotes every value; the level text writes numbers
    // bare and throws TagNotAllowed for booleans and other tags.
    std::string ToText() const;
    std::string ToIndentedText(std::string_view prefix) const;
    std::string ToJsonText(int level) const;
    static std::string EscapeText(std::string_view text);

    // Binary form (json_binary.cpp).
    void WriteBinary(JsonBinaryWriter& writer) const;
    static JsonNodePtr ReadBinary(JsonBinaryReader& reader);
    void WriteToStream(std::ostream& stream) const;
    // Creates the folder when missing and replaces the whole file.
    void WriteToFile(const std::filesystem::path& path) const;
    std::string ToBase64() const;
    // Reads one node from the stream's position; the caller keeps (and closes) the stream.
    static JsonNodePtr ReadFromStream(std::istream& stream);
    static JsonNodePtr ReadFromFile(const std::filesystem::path& path);
    static JsonNodePtr FromBase64(std::string_view text);

    // No compression is built in: all six throw CompressionNotAvailable.
    void WriteCompressedStream(std::ostream& stream) const;
    void WriteCompressedFile(const std::filesystem::path& path) const;
    std::string ToCompressedBase64() const;
    static JsonNodePtr ReadCompressedFile(const std::filesystem::path& path);
    static JsonNodePtr ReadCompressedStream(std::istream& stream);
    static JsonNodePtr FromCompressedBase64(std::string_view text);

    // The root container of the text (the innermost open one when the text ends early), or none when
    // the text holds no container. Tolerant: raw line breaks vanish (inside quotes too), white space
    // outside quotes vanishes, either closing bracket closes, a value without a name gets a generated
    // key. \u escapes are UTF-16 code units: a surrogate pair becomes one character, a lone half
    // becomes U+FFFD. Throws JsonError on malformed text (null is not a value) and on input beyond
    // maxInputBytes (kJsonMaxInputBytes at most; downloaded text: kJsonMaxDownloadBytes) or nesting
    // beyond kJsonMaxDepth.
    static JsonNodePtr Parse(std::string_view text, std::size_t maxInputBytes = kJsonMaxInputBytes);
    static std::shared_ptr<JsonDataNode> FromText(std::string text);
    // None for a missing node (none or placeholder), else its value text.
    static std::optional<std::string> ToValueString(const JsonNodePtr& node);
    // With b none: a is none or a placeholder. Otherwise identity.
    static bool EqualsNode(const JsonNodePtr& a, const JsonNodePtr& b);
    static bool NotEquals(const JsonNodePtr& a, const JsonNodePtr& b) { return !EqualsNode(a, b); }

  protected:
    friend class JsonArrayNode;
    friend class JsonObjectNode;

    // Writers append to one buffer; depth counts containers from the root (1) and is bounded.
    virtual void AppendText(std::string& out, int depth) const;
    virtual void AppendIndentedText(std::string& out, std::string& prefix, int depth) const;
    virtual void AppendJsonText(std::string& out, int level, int depth) const;
    // Placeholders and plain base nodes have no binary form; containers skip them so that their
    // counts match what follows.
    virtual bool HasBinaryForm() const { return false; }
    virtual void WriteBinaryAt(JsonBinaryWriter& writer, int depth) const;

  private:
    JsonValueTag tag_ = JsonValueTag::None;
};

// An ordered list of children.
class JsonArrayNode : public JsonNode {
  public:
    JsonNodeKind Kind() const override { return JsonNodeKind::Array; }

    void Add(std::string_view key, JsonNodePtr node) override;  // appends, key ignored
    JsonNodePtr GetAt(int index) override;                      // out of range: a placeholder that appends
    void SetAt(int index, JsonNodePtr node) override;           // out of range: appends
    JsonNodePtr Get(std::string_view key) override;             // a placeholder that appends
    void Set(std::string_view key, JsonNodePtr node) override;  // appends
    int Count() const override { return static_cast<int>(items_.size()); }
    void Add(JsonNodePtr node) override;
    JsonNodePtr RemoveKey(std::string_view key) override;  // none
    JsonNodePtr RemoveAt(int index) override;
    JsonNodePtr RemoveNode(const JsonNodePtr& node) override;  // the first identical element; returns node
    std::vector<JsonNodePtr> Children() const override { return items_; }
    std::shared_ptr<JsonArrayNode> AsArrayNode() override;
    // Gives back the spare capacity of the list (the parser calls it as each list closes).
    void Compact() { items_.shrink_to_fit(); }

  protected:
    void AppendText(std::string& out, int depth) const override;
    void AppendIndentedText(std::string& out, std::string& prefix, int depth) const override;
    void AppendJsonText(std::string& out, int level, int depth) const override;
    bool HasBinaryForm() const override { return true; }
    void WriteBinaryAt(JsonBinaryWriter& writer, int depth) const override;

  private:
    std::vector<JsonNodePtr> items_;
};

// A map from key to child. Enumeration follows insertion order; an entry added after removals takes
// the most recently freed position.
class JsonObjectNode : public JsonNode {
  public:
    JsonNodeKind Kind() const override { return JsonNodeKind::Object; }

    // An empty key files the node under a fresh random identifier (8-4-4-4-12 hexadecimal).
    void Add(std::string_view key, JsonNodePtr node) override;
    JsonNodePtr GetAt(int index) override;             // position in enumeration order; out of range: none
    void SetAt(int index, JsonNodePtr node) override;  // out of range: nothing
    JsonNodePtr Get(std::string_view key) override;    // missing: a placeholder for the key
    void Set(std::string_view key, JsonNodePtr node) override;  // replace or add, even an empty key
    int Count() const override { return count_; }
    void Add(JsonNodePtr node) override;  // under a fresh identifier
    JsonNodePtr RemoveKey(std::string_view key) override;
    JsonNodePtr RemoveAt(int index) override;
    // Removes the first entry whose value EqualsNode the node and returns the node; none when no match.
    JsonNodePtr RemoveNode(const JsonNodePtr& node) override;
    std::vector<JsonNodePtr> Children() const override;
    std::shared_ptr<JsonObjectNode> AsObjectNode() override;

    // Keys in enumeration order.
    std::vector<std::string> Keys() const;
    // Gives back the spare capacity of the slots (the parser calls it as each object closes).
    void Compact() { slots_.shrink_to_fit(); }

  protected:
    void AppendText(std::string& out, int depth) const override;
    void AppendIndentedText(std::string& out, std::string& prefix, int depth) const override;
    void AppendJsonText(std::string& out, int level, int depth) const override;
    bool HasBinaryForm() const override { return true; }
    void WriteBinaryAt(JsonBinaryWriter& writer, int depth) const override;

  private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Free slots form a stack through next_free. The key lives in the slot: most objects are small,
    // and a scan of a few keys costs less memory than a hash map per object.
    struct Slot {
        std::string key;
        JsonNodePtr value;
        int next_free = -1;
        bool used = false;
    };
    // Objects beyond this many entries get a hash index.
    static constexpr int kIndexFrom = 16;

    int Find(std::string_view key) const;
    void Put(std::string_view key, JsonNodePtr node);
    int SlotAtPosition(int index) const;
    void FreeSlot(int slot);

    std::vector<Slot> slots_;
    std::unique_ptr<std::unordered_map<std::string, int, KeyHash, std::equal_to<>>> index_;
    int count_ = 0;
    int free_head_ = -1;
};

// A value: its text and its tag.
class JsonDataNode : public JsonNode {
  public:
    explicit JsonDataNode(std::string text);
    explicit JsonDataNode(const char* text) : JsonDataNode(std::string(text)) {}
    explicit JsonDataNode(std::int32_t value);
    explicit JsonDataNode(float value);
    explicit JsonDataNode(double value);
    explicit JsonDataNode(bool value);

    JsonNodeKind Kind() const override { return JsonNodeKind::Data; }
    const std::string& Value() const override { return value_; }
    void SetValue(std::string text) override;  // also sets the tag to Text

  protected:
    void AppendText(std::string& out, int depth) const override;
    void AppendIndentedText(std::string& out, std::string& prefix, int depth) const override;
    void AppendJsonText(std::string& out, int level, int depth) const override;
    bool HasBinaryForm() const override { return true; }
    void WriteBinaryAt(JsonBinaryWriter& writer, int depth) const override;

  private:
    std::string value_;
};

// Stands for a child that does not exist yet. Reads behave as no node; the first write (or a typed
// read, which stores its default) attaches a node to the parent and the placeholder forgets the parent,
// so a second write throws PlaceholderReused.
class JsonLazyNode : public JsonNode {
  public:
    JsonLazyNode(JsonNodePtr parent, std::optional<std::string> key)
        : parent_(std::move(parent)), key_(std::move(key)) {}

    JsonNodeKind Kind() const override { return JsonNodeKind::Lazy; }

    void Add(std::string_view key, JsonNodePtr node) override;  // attaches an object holding key: node
    JsonNodePtr GetAt(int index) override;                      // a placeholder on this one
    void SetAt(int index, JsonNodePtr node) override;           // attaches an array holding node
    JsonNodePtr Get(std::string_view key) override;             // a placeholder on this one for the key
    void Set(std::string_view key, JsonNodePtr node) override;  // attaches an object holding key: node
    void Add(JsonNodePtr node) override;                        // attaches an array holding node
    JsonNodePtr RemoveNode(const JsonNodePtr& node) override { return node; }

    std::int32_t GetInt() override;
    void SetInt(std::int32_t value) override;
    float GetFloat() override;
    void SetFloat(float value) override;
    double GetDouble() override;
    void SetDouble(double value) override;
    bool GetBool() override;
    void SetBool(bool value) override;
    std::shared_ptr<JsonArrayNode> AsArrayNode() override;
    std::shared_ptr<JsonObjectNode> AsObjectNode() override;

    bool Equals(const JsonNode* other) const override { return other == nullptr || other == this; }

    // Adds the node to the parent (under the key when there is one) and forgets the parent.
    void Attach(JsonNodePtr node);

  protected:
    void AppendText(std::string& out, int depth) const override;
    void AppendIndentedText(std::string& out, std::string& prefix, int depth) const override;
    void AppendJsonText(std::string& out, int level, int depth) const override;

  private:
    JsonNodePtr parent_;
    std::optional<std::string> key_;
};

class JsonDocument {
  public:
    JsonDocument() = delete;
    static JsonNodePtr Parse(std::string_view text, std::size_t maxInputBytes = kJsonMaxInputBytes) {
        return JsonNode::Parse(text, maxInputBytes);
    }
};

}  // namespace quorvel
