// Tests of the JSON node kinds: lookups and placeholders, container edits, object order and conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "save/json/json_node.h"

namespace quorvel {
namespace {

// Each call makes a separate node. Comparison and removal go by identity, so two nodes from Int(1)
// do not count as the same one.
JsonNodePtr Int(std::int32_t n) {
    return std::make_shared<JsonDataNode>(n);
}
JsonNodePtr Text(const char* s) {
    return std::make_shared<JsonDataNode>(s);
}

// Collects the nodes' texts in the order given, so that contents and order are checked in one
// comparison.
std::vector<std::string> Values(const std::vector<JsonNodePtr>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes)
        out.push_back(n->Value());
    return out;
}

TEST(JsonNodeTest, MissingKeyReadsAsNoneUntilWritten) {
    JsonNodePtr root = JsonNode::Parse(R"({"a":1})");
    // A missing key yields a lazy placeholder instead of null, and the lookup alone adds nothing:
    // the count stays 1.
    JsonNodePtr missing = root->Get("b");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Kind(), JsonNodeKind::Lazy);
    EXPECT_EQ(JsonNode::ToValueString(missing), std::nullopt);
    EXPECT_TRUE(JsonNode::EqualsNode(missing, nullptr));
    EXPECT_FALSE(JsonNode::NotEquals(missing, nullptr));
    EXPECT_EQ(missing->ToText(), "");
    EXPECT_EQ(root->Count(), 1);

    // A typed read stores its default.
    EXPECT_EQ(missing->GetInt(), 0);
    // The GetInt above wrote its default 0 under "b", so a plain typed read has grown the object
    // from one entry to two.
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Get("b")->Tag(), JsonValueTag::Int);
    EXPECT_EQ(JsonNode::ToValueString(root->Get("b")), "0");
    EXPECT_EQ(JsonNode::ToValueString(root->Get("a")), "1");
}

TEST(JsonNodeTest, EqualsNodeTreatsPlaceholderAsNone) {
    auto object = std::make_shared<JsonObjectNode>();
    JsonNodePtr placeholder = object->Get("x");
    JsonNodePtr value = Int(1);
    EXPECT_TRUE(JsonNode::EqualsNode(placeholder, nullptr));
    // The comparison is not symmetric: a placeholder counts as none only as the left operand. Code
    // testing for a missing value has to pass the node first and nullptr second.
    EXPECT_FALSE(JsonNode::EqualsNode(nullptr, placeholder));
    EXPECT_TRUE(JsonNode::EqualsNode(nullptr, nullptr));
    EXPECT_FALSE(JsonNode::EqualsNode(value, nullptr));
    EXPECT_TRUE(JsonNode::EqualsNode(value, value));
    EXPECT_FALSE(JsonNode::EqualsNode(value, Int(1)));  // identity, not content
    EXPECT_TRUE(placeholder->Equals(nullptr));
    EXPECT_TRUE(placeholder->Equals(placeholder.get()));
    EXPECT_FALSE(value->Equals(nullptr));
}

TEST(JsonNodeTest, PlaceholderChainsBuildTheMissingPath) {
    auto root = std::make_shared<JsonObjectNode>();
    // Nothing exists under "a" yet, so both lookups give placeholders. The final write creates the
    // object for "a" and puts "b" into it.
    root->Get("a")->Get("b")->SetInt(3);
    // Adding without a key decides what the placeholder becomes: an array, with this node as its
    // first element.
    root->Get("list")->Add(Text("x"));
    root->Get("list")->Add(Text("y"));           // now an array: appends
    root->Get("grid")->GetAt(4)->SetBool(true);  // a keyless placeholder on a placeholder: one array
    root->Get("obj")->AsObjectNode()->Set("k", Text("v"));
    // Numbers and booleans are printed in quotes like any text. The index 4 asked of "grid" is not
    // kept either: its value lands as the only element, with no padding before it.
    EXPECT_EQ(root->ToText(), R"({"a":{"b":"3"},"list":["x","y"],"grid":["true"],"obj":{"k":"v"}})");
    EXPECT_EQ(root->Get("a")->Get("b")->Tag(), JsonValueTag::Int);

    auto array = std::make_shared<JsonArrayNode>();
    array->GetAt(7)->SetInt(1);    // out of range: appends
    array->Get("key")->SetInt(2);  // arrays have no keys: appends
    EXPECT_EQ(array->ToText(), R"(["1","2"])");
}

TEST(JsonNodeTest, PlaceholderWritesOnlyOnce) {
    auto root = std::make_shared<JsonObjectNode>();
    JsonNodePtr slot = root->Get("n");
    slot->SetInt(1);
    try {
        // The variable still refers to the spent placeholder, not to the node now stored under
        // "n". A further write through it throws and leaves the stored 1 alone; later edits need a
        // new lookup.
        slot->SetInt(2);
        FAIL() << "second write went through";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), JsonErrorKind::PlaceholderReused);
    }
    EXPECT_EQ(root->Get("n")->GetInt(), 1);
}

TEST(JsonNodeTest, ObjectReusesFreedPositionsLastFreedFirst) {
    auto object = std::make_shared<JsonObjectNode>();
    for (const char* k : {"a", "b", "c", "d"})
        object->Add(k, Text(k));
    // The four keys sit at positions 0 to 3. Removing "b" and then "d" frees 1 and then 3, and the
    // last one freed is reused first: "x" goes to 3 and "y" to 1. With no free position left, "z"
    // goes to 4, which gives a, y, c, x, z.
    EXPECT_EQ(object->RemoveKey("b")->Value(), "b");
    EXPECT_EQ(object->RemoveKey("d")->Value(), "d");
    EXPECT_EQ(object->RemoveKey("d"), nullptr);
    EXPECT_EQ(object->Keys(), (std::vector<std::string>{"a", "c"}));

    object->Add("x", Text("x"));   // takes d's place
    object->Add("y", Text("y"));   // takes b's place
    object->Set("a", Text("a2"));  // replacing keeps the position
    object->Add("z", Text("z"));
    EXPECT_EQ(object->Keys(), (std::vector<std::string>{"a", "y", "c", "x", "z"}));
    EXPECT_EQ(Values(object->Children()), (std::vector<std::string>{"a2", "y", "c", "x", "z"}));
}

TEST(JsonNodeTest, ObjectPositionsFollowEnumerationOrder) {
    auto object = std::make_shared<JsonObjectNode>();
    for (const char* k : {"a", "b", "c"})
        object->Add(k, Text(k));
    object->RemoveKey("a");  // leaves a hole at the front
    // Indexes count the entries present, not the underlying positions, so the hole left by "a" is
    // skipped and index 0 is "b".
    EXPECT_EQ(object->GetAt(0)->Value(), "b");
    EXPECT_EQ(object->GetAt(1)->Value(), "c");
    // Out of range, an object gives null, whereas an array gives a placeholder that can be
    // written.
    EXPECT_EQ(object->GetAt(2), nullptr);
    EXPECT_EQ(object->GetAt(-1), nullptr);

    object->SetAt(1, Text("c2"));
    // Writing past the end of an object is dropped because there is no key to store it under; an
    // array would append instead.
    object->SetAt(5, Text("ignored"));
    EXPECT_EQ(object->RemoveAt(0)->Value(), "b");
    EXPECT_EQ(object->RemoveAt(3), nullptr);
    EXPECT_EQ(object->ToText(), R"({"c":"c2"})");
}

TEST(JsonNodeTest, ObjectRemoveNodeMatchesValues) {
    auto object = std::make_shared<JsonObjectNode>();
    JsonNodePtr one = Int(1);
    object->Add("a", Int(0));
    object->Add("b", one);
    JsonNodePtr stranger = Int(1);
    // The stranger has the same text "1" as the stored node but is a different node, so nothing is
    // removed and null comes back.
    EXPECT_EQ(object->RemoveNode(stranger), nullptr);
    EXPECT_EQ(object->Count(), 2);
    EXPECT_EQ(object->RemoveNode(one), one);
    EXPECT_EQ(object->Keys(), std::vector<std::string>{"a"});
}

TEST(JsonNodeTest, ArrayEdits) {
    auto array = std::make_shared<JsonArrayNode>();
    JsonNodePtr first = Text("a");
    array->Add(first);
    // Arrays accept the keyed calls but discard the key, so this Add and the Set after it both
    // append.
    array->Add("ignored key", Text("b"));
    array->Set("also ignored", Text("c"));
    array->SetAt(1, Text("B"));
    array->SetAt(-1, Text("d"));  // negative: appends
    array->Add(nullptr);          // containers never hold none
    EXPECT_EQ(array->ToText(), R"(["a","B","c","d"])");

    EXPECT_EQ(array->RemoveAt(4), nullptr);
    EXPECT_EQ(array->RemoveAt(2)->Value(), "c");
    // "a" is the text of an element, not a key, so an array finds nothing to remove.
    EXPECT_EQ(array->RemoveKey("a"), nullptr);
    JsonNodePtr stranger = Text("a");
    // Unlike an object, an array hands the argument back whether or not it was found. The result
    // cannot tell a caller if anything was removed; the count can.
    EXPECT_EQ(array->RemoveNode(stranger), stranger);  // returned even when absent
    EXPECT_EQ(array->Count(), 3);
    EXPECT_EQ(array->RemoveNode(first), first);
    EXPECT_EQ(array->ToText(), R"(["B","d"])");
}

TEST(JsonNodeTest, BaseAndValueNodesHaveNoChildren) {
    auto base = std::make_shared<JsonNode>();
    auto value = Text("v");
    for (const JsonNodePtr& node : std::vector<JsonNodePtr>{base, value}) {
        node->Add("k", Int(1));
        // These nodes return null, not a placeholder, so chaining another call onto the lookup
        // would dereference null. The Add above is silently ignored.
        EXPECT_EQ(node->Get("k"), nullptr);
        EXPECT_EQ(node->GetAt(0), nullptr);
        EXPECT_EQ(node->Count(), 0);
        EXPECT_EQ(node->AsArrayNode(), nullptr);
        EXPECT_EQ(node->AsObjectNode(), nullptr);
        EXPECT_TRUE(node->Children().empty());
    }
    EXPECT_EQ(base->Value(), "");
    // An existing node without text converts to an empty string, while a placeholder converts to
    // no value at all.
    EXPECT_EQ(JsonNode::ToValueString(base), "");
}

TEST(JsonNodeTest, DeepChildrenListsEveryDescendantDepthFirst) {
    JsonNodePtr root = JsonNode::Parse(R"({"a":[1,[2]],"b":3})");
    std::vector<std::string> seen;
    for (const auto& node : root->DeepChildren()) {
        // Containers are shown by their JSON text and value nodes by their bare text. Each
        // container comes before its own contents, and the root itself is not listed.
        seen.push_back(node->Kind() == JsonNodeKind::Data ? node->Value() : node->ToText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{R"(["1",["2"]])", "1", R"(["2"])", "2", "3"}));
}

TEST(JsonNodeTest, ReadingValueTexts) {
    struct Case {
        const char* text;
        std::int32_t as_int;
        double as_double;
        bool as_bool;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Integer reading takes whole numbers with an optional sign and surrounding blanks; fractions,
    // exponents and values beyond 32 bits give 0. So 2147483648, one above the largest int32,
    // reads as 0 instead of wrapping. Boolean reading recognises true and false in any letter
    // case, and other text counts as true unless it is empty.
    const std::vector<Case> cases = {
        {"42", 42, 42, true},
        {" -7\t", -7, -7, true},
        {"+3", 3, 3, true},
        {"2147483648", 0, 2147483648.0, true},
        {"1,234.5", 0, 1234.5, true},  // group separators only for floats
        {"1e3", 0, 1000, true},
        {".5", 0, 0.5, true},
        {"-Infinity", 0, -inf, true},
        {"NaN", 0, nan, true},
        {"1.5.2", 0, 0, true},
        {"abc", 0, 0, true},  // not a boolean text: true because not empty
        {"", 0, 0, false},
        {" TRUE ", 0, 0, true},
        {"False", 0, 0, false},
    };
    for (const Case& c : cases) {
        auto node = std::make_shared<JsonDataNode>(c.text);
        EXPECT_EQ(node->GetInt(), c.as_int) << c.text;
        // NaN is unequal even to itself, so an equality check could not pass for that row.
        if (std::isnan(c.as_double)) {
            EXPECT_TRUE(std::isnan(node->GetDouble())) << c.text;
            EXPECT_TRUE(std::isnan(node->GetFloat())) << c.text;
        } else {
            EXPECT_EQ(node->GetDouble(), c.as_double) << c.text;
            EXPECT_EQ(node->GetFloat(), static_cast<float>(c.as_double)) << c.text;
        }
        EXPECT_EQ(node->GetBool(), c.as_bool) << c.text;
    }
}

TEST(JsonNodeTest, SettersWriteFixedFormatTextAndTag) {
    auto node = std::make_shared<JsonDataNode>("");
    node->SetInt(-12);
    EXPECT_EQ(node->Value(), "-12");
    EXPECT_EQ(node->Tag(), JsonValueTag::Int);
    node->SetFloat(0.1f);
    // The float is written with the few digits that identify it as a float; widened to double
    // first, it would show extra digits after 0.1.
    EXPECT_EQ(node->Value(), "0.1");
    EXPECT_EQ(node->Tag(), JsonValueTag::Float);
    node->SetDouble(3e9);
    EXPECT_EQ(node->Value(), "3000000000");
    EXPECT_EQ(node->Tag(), JsonValueTag::Double);
    // Very large values switch to exponent form, while 3e9 above is still written out in full.
    node->SetDouble(1e20);
    EXPECT_EQ(node->Value(), "1e+20");
    node->SetBool(false);
    EXPECT_EQ(node->Value(), "false");
    EXPECT_EQ(node->Tag(), JsonValueTag::Bool);
    node->SetValue("plain");
    EXPECT_EQ(node->Tag(), JsonValueTag::Text);

    // The text has to carry enough digits to give back exactly the same double. The list includes
    // both extremes: 5e-324 is the smallest positive double and 1.7976931348623157e308 the
    // largest.
    for (double x : {0.1, 1.0 / 3, -2.5e-300, 5e-324, 1.7976931348623157e308, 123456789.125}) {
        node->SetDouble(x);
        EXPECT_EQ(node->GetDouble(), x) << node->Value();
    }
    // The same round trip in single precision, again with the largest finite value and the
    // smallest positive one.
    for (float x : {0.1f, 1.0f / 3, 3.4028235e38f, 1e-45f}) {
        node->SetFloat(x);
        EXPECT_EQ(node->GetFloat(), x) << node->Value();
    }
}

}  // namespace
}  // namespace quorvel
