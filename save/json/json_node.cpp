// Node kinds of the JSON document model: children, lookups, placeholders and value conversions.
#include "save/json/json_node.h"

#include <algorithm>
#include <random>
#include <utility>

#include "save/json/json_number.h"

namespace quorvel {
namespace {

// Implements how the nodes hold children and convert values. The base node answers with nothing,
// and the array, object, value and placeholder kinds override what they support. Typed getters and
// setters work through the value text, so a value is a text plus a tag. A missing key, or an array
// index out of range, yields a placeholder that knows its parent; writing through it builds the
// node and hands it upward, so a chain of lookups can create a whole path. Containers drop null
// nodes, which lets the other code use children unchecked.
const std::string kEmptyText;

// Keys for values filed without a name. Uniqueness is all that matters, not reproducibility.
std::string NewGeneratedKey() {
    // One engine per thread, seeded at that thread's first call, so no lock is needed and the
    // random device is not asked for every key.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uint64_t hi = engine();
    std::uint64_t lo = engine();
    // Version 4 and variant bits, as random identifiers usually carry.
    hi = (hi & ~std::uint64_t{0xF000}) | 0x4000;
    // Clears the top two bits and sets them to 10, so the fourth group starts with 8, 9, a or b: a
    // leading f becomes b.
    lo = (lo & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    key.reserve(36);
    // Digit 0 is the top four bits. Position i needs a shift of 60 - 4 * i, which is 60 for the
    // first digit and 0 for the sixteenth.
    auto put = [&key](std::uint64_t bits, int from, int count) {
        for (int i = from; i < from + count; ++i)
            key.push_back(kHex[(bits >> (60 - 4 * i)) & 0xF]);
    };
    put(hi, 0, 8);
    key.push_back('-');
    put(hi, 8, 4);
    key.push_back('-');
    put(hi, 12, 4);
    key.push_back('-');
    put(lo, 0, 4);
    key.push_back('-');
    put(lo, 4, 12);
    return key;
}

bool InRange(int index, std::size_t size) {
    // The sign is tested before the cast, which would turn a negative index into a huge unsigned
    // one. With size 0 every index is refused.
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

}  // namespace

// ---- base node ----

void JsonNode::Add(std::string_view, JsonNodePtr) {}
JsonNodePtr JsonNode::GetAt(int) {
    return nullptr;
}
void JsonNode::SetAt(int, JsonNodePtr) {}
JsonNodePtr JsonNode::Get(std::string_view) {
    return nullptr;
}
void JsonNode::Set(std::string_view, JsonNodePtr) {}
// Returns a reference, so it needs a text that outlives the call. Containers and placeholders use
// this version too and read as empty text.
const std::string& JsonNode::Value() const {
    return kEmptyText;
}
void JsonNode::SetValue(std::string) {}
int JsonNode::Count() const {
    return 0;
}
// Forwards to the keyed Add with an empty key.
void JsonNode::Add(JsonNodePtr node) {
    Add(std::string_view{}, std::move(node));
}
JsonNodePtr JsonNode::RemoveKey(std::string_view) {
    return nullptr;
}
JsonNodePtr JsonNode::RemoveAt(int) {
    return nullptr;
}
// Hands the node back although nothing was removed, and arrays do the same when they find no
// match. The result is therefore no proof of a removal; objects return null in that case.
JsonNodePtr JsonNode::RemoveNode(const JsonNodePtr& node) {
    return node;
}
std::vector<JsonNodePtr> JsonNode::Children() const {
    return {};
}

std::vector<JsonNodePtr> JsonNode::DeepChildren() const {
    // An explicit stack keeps the walk flat; the depth bound stops it on a cycle.
    std::vector<JsonNodePtr> result;
    std::vector<std::pair<JsonNodePtr, int>> pending;
    auto push_children = [&pending](const std::vector<JsonNodePtr>& children, int depth) {
        // Testing for children first lets a leaf sit on the deepest allowed level. Descendants
        // down to level 512 below the start pass; a node on that level with children of its own
        // throws.
        if (!children.empty() && depth > kJsonMaxDepth) {
            throw JsonError(JsonErrorKind::TooDeep, "json: node tree nests too deep");
        }
        // Pushed in reverse because the stack gives back the last one first. For children a and b,
        // where a holds c, the result is a, c, b.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth);
    };
    push_children(Children(), 1);
    while (!pending.empty()) {
        // The pair is moved out by value, since pop_back destroys the element and a reference to
        // it would dangle.
        auto [node, depth] = std::move(pending.back());
        pending.pop_back();
        push_children(node->Children(), depth + 1);
        // The node is given away last, because the line above still needs it to list its children.
        result.push_back(std::move(node));
    }
    return result;
}

std::int32_t JsonNode::GetInt() {
    std::int32_t value = 0;
    return json_text::ReadInt32(Value(), value) ? value : 0;
}

// The order matters: a data node's SetValue resets the tag to Text, so the Int tag has to be set
// afterwards. The other typed setters follow the same order.
void JsonNode::SetInt(std::int32_t value) {
    SetValue(json_text::FormatInt32(value));
    SetTag(JsonValueTag::Int);
}

float JsonNode::GetFloat() {
    float value = 0;
    return json_text::ReadFloat(Value(), value) ? value : 0.0f;
}

void JsonNode::SetFloat(float value) {
    SetValue(json_text::FormatFloat(value));
    SetTag(JsonValueTag::Float);
}

double JsonNode::GetDouble() {
    double value = 0;
    return json_text::ReadDouble(Value(), value) ? value : 0.0;
}

void JsonNode::SetDouble(double value) {
    SetValue(json_text::FormatDouble(value));
    SetTag(JsonValueTag::Double);
}

bool JsonNode::GetBool() {
    bool value = false;
    if (json_text::ReadBool(Value(), value)) return value;
    // Reached when the text is neither true nor false. "0" therefore counts as true, and an empty
    // text as false.
    return !Value().empty();
}

void JsonNode::SetBool(bool value) {
    SetValue(json_text::FormatBool(value));
    SetTag(JsonValueTag::Bool);
}

// Null means that the node is not of this kind. A placeholder overrides this and creates the
// container instead.
std::shared_ptr<JsonArrayNode> JsonNode::AsArrayNode() {
    return nullptr;
}
std::shared_ptr<JsonObjectNode> JsonNode::AsObjectNode() {
    return nullptr;
}

std::shared_ptr<JsonDataNode> JsonNode::FromText(std::string text) {
    return std::make_shared<JsonDataNode>(std::move(text));
}

std::optional<std::string> JsonNode::ToValueString(const JsonNodePtr& node) {
    // Covers null and placeholders alike. A container does exist, so it gives an empty text rather
    // than none.
    if (EqualsNode(node, nullptr)) return std::nullopt;
    return node->Value();
}

bool JsonNode::EqualsNode(const JsonNodePtr& a, const JsonNodePtr& b) {
    // Only the first argument is checked for being a placeholder. With null first and a
    // placeholder second, the plain pointer comparison below says they differ.
    if (b == nullptr) return a == nullptr || a->Kind() == JsonNodeKind::Lazy;
    return a == b;
}

// ---- array ----

void JsonArrayNode::Add(std::string_view, JsonNodePtr node) {
    // Dropping null here keeps the rule that walking the items needs no null check.
    if (node) items_.push_back(std::move(node));
}

JsonNodePtr JsonArrayNode::GetAt(int index) {
    if (!InRange(index, items_.size()))
        return std::make_shared<JsonLazyNode>(shared_from_this(), std::nullopt);
    return items_[static_cast<std::size_t>(index)];
}

void JsonArrayNode::SetAt(int index, JsonNodePtr node) {
    if (!node) return;
    if (InRange(index, items_.size())) {
        items_[static_cast<std::size_t>(index)] = std::move(node);
    } else {
        items_.push_back(std::move(node));
    }
}

JsonNodePtr JsonArrayNode::Get(std::string_view) {
    // Elements have no names, so every key counts as missing, and a write through the result
    // appends.
    return std::make_shared<JsonLazyNode>(shared_from_this(), std::nullopt);
}

void JsonArrayNode::Set(std::string_view, JsonNodePtr node) {
    Add(std::string_view{}, std::move(node));
}
void JsonArrayNode::Add(JsonNodePtr node) {
    Add(std::string_view{}, std::move(node));
}
JsonNodePtr JsonArrayNode::RemoveKey(std::string_view) {
    return nullptr;
}

JsonNodePtr JsonArrayNode::RemoveAt(int index) {
    if (!InRange(index, items_.size())) return nullptr;
    auto it = items_.begin() + index;
    // Takes ownership out before the erase, so the caller gets a live node. The elements behind it
    // then move down by one index.
    JsonNodePtr removed = std::move(*it);
    items_.erase(it);
    return removed;
}

JsonNodePtr JsonArrayNode::RemoveNode(const JsonNodePtr& node) {
    // Compares pointers, not contents: another node with the same text does not match. If the node
    // is in the list twice, only the first entry goes.
    auto it = std::find(items_.begin(), items_.end(), node);
    if (it != items_.end()) items_.erase(it);
    return node;
}

std::shared_ptr<JsonArrayNode> JsonArrayNode::AsArrayNode() {
    // shared_from_this works only while a shared_ptr owns the node; without one it throws
    // std::bad_weak_ptr.
    return std::static_pointer_cast<JsonArrayNode>(shared_from_this());
}

// ---- object ----

int JsonObjectNode::Find(std::string_view key) const {
    // Once built, the index answers alone and is kept even if the object shrinks again. Every
    // change to the used slots must therefore reach it too.
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? -1 : it->second;
    }
    // Freed slots have an empty key, so without the used test a search for an empty key would find
    // a hole.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot].used && slots_[slot].key == key) return static_cast<int>(slot);
    return -1;
}

void JsonObjectNode::Put(std::string_view key, JsonNodePtr node) {
    // Replacing a value leaves slot, key and count as they are, so the entry keeps its position.
    if (int found = Find(key); found >= 0) {
        slots_[static_cast<std::size_t>(found)].value = std::move(node);
        return;
    }
    int slot;
    // Takes the most recently freed slot first; the list grows only when there are no holes. The
    // stack head must move on before next_free is overwritten below.
    if (free_head_ >= 0) {
        slot = free_head_;
        free_head_ = slots_[static_cast<std::size_t>(slot)].next_free;
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    // The reference is taken only now, because emplace_back may move all slots to new memory.
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.key.assign(key);
    s.value = std::move(node);
    s.next_free = -1;
    s.used = true;
    ++count_;
    if (index_) {
        index_->emplace(s.key, slot);
    } else if (count_ > kIndexFrom) {
        index_ = std::make_unique<std::unordered_map<std::string, int, KeyHash, std::equal_to<>>>();
        index_->reserve(static_cast<std::size_t>(count_) * 2);
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].used) index_->emplace(slots_[i].key, static_cast<int>(i));
    }
}

// The slot must be in use, and a caller that wants the value has to copy it out beforehand,
// because it is released here.
void JsonObjectNode::FreeSlot(int slot) {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    // Must come before the key is cleared, as the entry is looked up by that key. Erasing through
    // the iterator relies on the index holding every used slot.
    if (index_) index_->erase(index_->find(std::string_view(s.key)));
    s.key.clear();
    s.key.shrink_to_fit();
    s.value.reset();
    s.used = false;
    // Pushes the slot onto the free stack. After freeing 1 and then 3 the head is 3 and leads to
    // 1, so the next new key goes into slot 3. Other entries keep their slot numbers, and the
    // index stays valid.
    s.next_free = free_head_;
    free_head_ = slot;
    --count_;
}

int JsonObjectNode::SlotAtPosition(int index) const {
    if (!InRange(index, static_cast<std::size_t>(count_))) return -1;
    if (free_head_ < 0) return index;  // no holes: positions are slots
    int position = 0;
    // Counts used slots only. With slot 1 free, position 1 is slot 2.
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        if (!slots_[slot].used) continue;
        if (position++ == index) return static_cast<int>(slot);
    }
    return -1;
}

void JsonObjectNode::Add(std::string_view key, JsonNodePtr node) {
    if (!node) return;
    // This is where Add and Set differ: Set would store the empty key itself, and a second such
    // call would replace the first value.
    if (key.empty()) {
        Put(NewGeneratedKey(), std::move(node));
    } else {
        Put(key, std::move(node));
    }
}

JsonNodePtr JsonObjectNode::GetAt(int index) {
    int slot = SlotAtPosition(index);
    // Unlike the array, an index out of range gives null and not a placeholder, as there is no key
    // to file a later write under.
    return slot < 0 ? nullptr : slots_[static_cast<std::size_t>(slot)].value;
}

void JsonObjectNode::SetAt(int index, JsonNodePtr node) {
    int slot = SlotAtPosition(index);
    if (slot >= 0 && node) slots_[static_cast<std::size_t>(slot)].value = std::move(node);
}

JsonNodePtr JsonObjectNode::Get(std::string_view key) {
    if (int slot = Find(key); slot >= 0) return slots_[static_cast<std::size_t>(slot)].value;
    // The key is copied into the placeholder, because the view may refer to text that is gone by
    // the time of the write. The lookup itself leaves the object unchanged.
    return std::make_shared<JsonLazyNode>(shared_from_this(), std::string(key));
}

void JsonObjectNode::Set(std::string_view key, JsonNodePtr node) {
    if (node) Put(key, std::move(node));
}

void JsonObjectNode::Add(JsonNodePtr node) {
    Add(std::string_view{}, std::move(node));
}

JsonNodePtr JsonObjectNode::RemoveKey(std::string_view key) {
    const int slot = Find(key);
    if (slot < 0) return nullptr;
    // A second owner is needed here, since FreeSlot resets the slot's pointer and could otherwise
    // destroy the node.
    JsonNodePtr removed = slots_[static_cast<std::size_t>(slot)].value;
    FreeSlot(slot);
    return removed;
}

JsonNodePtr JsonObjectNode::RemoveAt(int index) {
    int slot = SlotAtPosition(index);
    if (slot < 0) return nullptr;
    JsonNodePtr removed = slots_[static_cast<std::size_t>(slot)].value;
    FreeSlot(slot);
    return removed;
}

JsonNodePtr JsonObjectNode::RemoveNode(const JsonNodePtr& node) {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        // Compares by identity, except that a null node matches a stored placeholder.
        if (slots_[slot].used && EqualsNode(slots_[slot].value, node)) {
            FreeSlot(static_cast<int>(slot));
            return node;
        }
    }
    return nullptr;
}

std::vector<JsonNodePtr> JsonObjectNode::Children() const {
    std::vector<JsonNodePtr> result;
    result.reserve(static_cast<std::size_t>(count_));
    // Slot order is also the order of Keys and GetAt, so position i means the same entry in all
    // three as long as the object is not changed in between.
    for (const Slot& s : slots_) {
        if (s.used) result.push_back(s.value);
    }
    return result;
}

std::vector<std::string> JsonObjectNode::Keys() const {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count_));
    for (const Slot& s : slots_) {
        if (s.used) result.push_back(s.key);
    }
    return result;
}

std::shared_ptr<JsonObjectNode> JsonObjectNode::AsObjectNode() {
    return std::static_pointer_cast<JsonObjectNode>(shared_from_this());
}

// ---- value ----

JsonDataNode::JsonDataNode(std::string text) : value_(std::move(text)) {
    SetTag(JsonValueTag::Text);
}
JsonDataNode::JsonDataNode(std::int32_t value) {
    // Calling a virtual method is fine here: during this constructor it resolves to this class,
    // whose SetValue fills the already constructed value_.
    SetInt(value);
}
JsonDataNode::JsonDataNode(float value) {
    SetFloat(value);
}
JsonDataNode::JsonDataNode(double value) {
    SetDouble(value);
}
JsonDataNode::JsonDataNode(bool value) {
    SetBool(value);
}

void JsonDataNode::SetValue(std::string text) {
    value_ = std::move(text);
    // The new text may no longer fit the old tag, so it falls back to Text; the typed setters then
    // put their own tag on top.
    SetTag(JsonValueTag::Text);
}

// ---- placeholder ----

void JsonLazyNode::Attach(JsonNodePtr node) {
    if (!parent_) {
        throw JsonError(JsonErrorKind::PlaceholderReused, "json: placeholder was already written through");
    }
    // The parent is let go before the Add, so the placeholder counts as used even if the Add
    // throws, and it no longer keeps the parent alive.
    JsonNodePtr parent = std::move(parent_);
    parent_.reset();
    if (key_) {
        // The parent may be a placeholder itself, which then wraps the node and attaches in turn.
        // Get("a"), Get("b") and SetInt(5) on an empty object first build {b: 5}, then file that
        // under a.
        parent->Add(*key_, std::move(node));
    } else {
        parent->Add(std::move(node));
    }
}

void JsonLazyNode::Add(std::string_view key, JsonNodePtr node) {
    auto object = std::make_shared<JsonObjectNode>();
    // The new object ignores a null node, so an empty object is attached in that case.
    object->Add(key, std::move(node));
    Attach(std::move(object));
}

JsonNodePtr JsonLazyNode::GetAt(int) {
    // The index is dropped, as the list does not exist yet. Writing through the result makes this
    // placeholder attach an array with that one element, whatever index was asked for.
    return std::make_shared<JsonLazyNode>(shared_from_this(), std::nullopt);
}

void JsonLazyNode::SetAt(int, JsonNodePtr node) {
    auto array = std::make_shared<JsonArrayNode>();
    array->Add(std::move(node));
    Attach(std::move(array));
}

JsonNodePtr JsonLazyNode::Get(std::string_view key) {
    return std::make_shared<JsonLazyNode>(shared_from_this(), std::string(key));
}

void JsonLazyNode::Set(std::string_view key, JsonNodePtr node) {
    auto object = std::make_shared<JsonObjectNode>();
    // Uses Set, so an empty key stays empty inside the new object, where Add would generate one.
    object->Set(key, std::move(node));
    Attach(std::move(object));
}

void JsonLazyNode::Add(JsonNodePtr node) {
    auto array = std::make_shared<JsonArrayNode>();
    array->Add(std::move(node));
    Attach(std::move(array));
}

std::int32_t JsonLazyNode::GetInt() {
    // Reading changes the document: the default is stored in the parent. The placeholder does not
    // turn into that value, so a second read through it throws, while a fresh lookup by key in the
    // object finds the stored 0.
    Attach(std::make_shared<JsonDataNode>(std::int32_t{0}));
    return 0;
}

void JsonLazyNode::SetInt(std::int32_t value) {
    Attach(std::make_shared<JsonDataNode>(value));
}

float JsonLazyNode::GetFloat() {
    Attach(std::make_shared<JsonDataNode>(0.0f));
    return 0.0f;
}

void JsonLazyNode::SetFloat(float value) {
    Attach(std::make_shared<JsonDataNode>(value));
}

double JsonLazyNode::GetDouble() {
    // The argument's type picks the constructor and with it the tag: 0.0 makes a Double node, 0.0f
    // in GetFloat a Float node.
    Attach(std::make_shared<JsonDataNode>(0.0));
    return 0.0;
}

void JsonLazyNode::SetDouble(double value) {
    Attach(std::make_shared<JsonDataNode>(value));
}

bool JsonLazyNode::GetBool() {
    // Stores false explicitly, so the entry exists from now on and is written out with the rest.
    Attach(std::make_shared<JsonDataNode>(false));
    return false;
}

void JsonLazyNode::SetBool(bool value) {
    Attach(std::make_shared<JsonDataNode>(value));
}

std::shared_ptr<JsonArrayNode> JsonLazyNode::AsArrayNode() {
    auto array = std::make_shared<JsonArrayNode>();
    // The pointer is copied, not moved, so the caller receives the very array that now sits in the
    // tree and can go on filling it.
    Attach(array);
    return array;
}

std::shared_ptr<JsonObjectNode> JsonLazyNode::AsObjectNode() {
    auto object = std::make_shared<JsonObjectNode>();
    // Attached while still empty; entries the caller adds later show up in the tree because both
    // share one object.
    Attach(object);
    return object;
}

}  // namespace quorvel
