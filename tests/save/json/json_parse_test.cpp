// Tests of the tolerant JSON parser: structure, its forgiving syntax, escapes, failures and input bounds.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "save/json/json_node.h"

namespace quorvel {
namespace {

JsonErrorKind ParseErrorKind(std::string_view text) {
    try {
        JsonNode::Parse(text);
    } catch (const JsonError& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "no error for: " << text.substr(0, 80);
    return JsonErrorKind::FileError;
}

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonParseTest, BuildsTypedTree) {
    JsonNodePtr root = JsonDocument::Parse(R"({"a": 1, "b": [true, "x"]})");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->AsObjectNode(), nullptr);
    EXPECT_EQ(root->Count(), 2);

    JsonNodePtr a = root->Get("a");
    EXPECT_EQ(a->Kind(), JsonNodeKind::Data);
    EXPECT_EQ(a->Tag(), JsonValueTag::Int);
    EXPECT_EQ(a->Value(), "1");

    auto b = root->Get("b")->AsArrayNode();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Count(), 2);
    EXPECT_EQ(b->GetAt(0)->Tag(), JsonValueTag::Bool);
    EXPECT_TRUE(b->GetAt(0)->GetBool());
    EXPECT_EQ(b->GetAt(1)->Tag(), JsonValueTag::Text);
    EXPECT_EQ(b->GetAt(1)->Value(), "x");
}

// The parser forgives a lot; the compact text (every value quoted) shows what it made of the input.
TEST(JsonParseTest, ForgivingSyntax) {
    struct Case {
        const char* text;
        const char* compact;
    };
    const std::vector<Case> cases = {
        {"[1,2", R"(["1"])"},                  // unclosed: the pending token is dropped
        {"[1}", R"(["1"])"},                   // either closing bracket closes the innermost
        {R"({"a":1,"a":2})", R"({"a":"2"})"},  // a repeated name keeps the last value
        {" {\r\n \"k\" :\t[ 1 , 2 ] } ", R"({"k":["1","2"]})"},
        {R"({"a":{"b":[]},"c":{}})", R"({"a":{"b":[]},"c":{}})"},
        {R"({{"b":2}})", "{}"},                  // a nested container without a name is not attached
        {"[1][2]", R"(["2"])"},                  // text after the root: the last closed container
        {R"(["x"y])", R"(["xy"])"},              // bare characters join the quoted token
        {"[1\\x2]", R"(["12"])"},                // a backslash outside quotes skips itself and the next
        {R"(["", "a", ""])", R"(["","a",""])"},  // empty texts are values, not gaps
        {R"({"e":""})", R"({"e":""})"},
        {R"(["{}[]:,"])", R"(["{}[]:,"])"},        // structure characters inside quotes are text
        {R"({"ключ":"值"})", R"({"ключ":"值"})"},  // UTF-8 passes through
        {"{\" a\\u00a0\":1}", R"({"a":"1"})"},     // the last name is trimmed, Unicode spaces too
        {"[]", "[]"},
    };
    for (const Case& c : cases) {
        JsonNodePtr root = JsonNode::Parse(c.text);
        ASSERT_NE(root, nullptr) << c.text;
        EXPECT_EQ(root->ToText(), c.compact) << c.text;
    }
}

TEST(JsonParseTest, NoContainerGivesNone) {
    EXPECT_EQ(JsonNode::Parse(""), nullptr);
    EXPECT_EQ(JsonNode::Parse("42"), nullptr);
    EXPECT_EQ(JsonNode::Parse("\"text\""), nullptr);
}

TEST(JsonParseTest, ScalarTokens) {
    struct Case {
        const char* token;
        JsonValueTag tag;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"007", JsonValueTag::Int, "7"},
        {"+5", JsonValueTag::Int, "5"},
        {"-0", JsonValueTag::Int, "0"},
        {"-2147483648", JsonValueTag::Int, "-2147483648"},
        {"2147483648", JsonValueTag::Double, "2147483648"},  // beyond int32
        {"1.50", JsonValueTag::Double, "1.5"},
        {"1e3", JsonValueTag::Double, "1000"},
        {"-2.5E-7", JsonValueTag::Double, "-2.5e-07"},
        {"1e400", JsonValueTag::Double, "Infinity"},
        {"TRUE", JsonValueTag::Bool, "true"},
        {"false", JsonValueTag::Bool, "false"},
    };
    for (const Case& c : cases) {
        JsonNodePtr root = JsonNode::Parse(std::string("[") + c.token + "]");
        ASSERT_EQ(root->Count(), 1) << c.token;
        EXPECT_EQ(root->GetAt(0)->Tag(), c.tag) << c.token;
        EXPECT_EQ(root->GetAt(0)->Value(), c.value) << c.token;
    }
}

TEST(JsonParseTest, QuotedTextKeepsTabsAndLosesRawLineBreaks) {
    JsonNodePtr root = JsonNode::Parse("[\"a\tb\r\nc\"]");
    EXPECT_EQ(root->GetAt(0)->Value(), "a\tbc");
}

TEST(JsonParseTest, Escapes) {
    struct Case {
        const char* text;
        std::string value;
    };
    const std::vector<Case> cases = {
        {R"(["\b\f\n\r\t"])", "\b\f\n\r\t"},
        {R"(["\"\\\/\q"])", "\"\\/q"},
        {R"(["\u0041\u00e9\u20AC"])", "A\xC3\xA9\xE2\x82\xAC"},
        {R"(["\u0000"])", std::string(1, '\0')},
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
        {R"(["\ud83dx"])", "\xEF\xBF\xBDx"},          // lone high half
        {R"(["\ude00"])", "\xEF\xBF\xBD"},            // lone low half
        {R"(["\ud83d\u0041"])",
         "\xEF\xBF\xBD"
         "A"},  // high half before a plain escape
        {R"(["\ud83d\ud83d\ude00"])", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        JsonNodePtr root = JsonNode::Parse(c.text);
        ASSERT_NE(root, nullptr) << c.text;
        EXPECT_EQ(root->GetAt(0)->Value(), c.value) << c.text;
    }
}

TEST(JsonParseTest, ValuesWithoutNameGetGeneratedKeys) {
    JsonNodePtr root = JsonNode::Parse(R"({1, "x"})");
    auto keys = root->AsObjectNode()->Keys();
    ASSERT_EQ(keys.size(), 2u);
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(keys[0], guid)) << keys[0];
    EXPECT_TRUE(std::regex_match(keys[1], guid)) << keys[1];
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(root->GetAt(1)->Value(), "x");
}

TEST(JsonParseTest, MalformedTextThrowsJsonError) {
    struct Case {
        std::string text;
        JsonErrorKind kind;
    };
    const std::vector<Case> cases = {
        {"]", JsonErrorKind::TooManyClosingBrackets},
        {"[1]]", JsonErrorKind::TooManyClosingBrackets},
        {R"({"a":"x})", JsonErrorKind::UnbalancedQuotes},
        {R"(["abc\)", JsonErrorKind::UnbalancedQuotes},
        {R"({"a":null})", JsonErrorKind::UnknownToken},
        {"[0x10]", JsonErrorKind::UnknownToken},
        {R"(["\u12"])", JsonErrorKind::InvalidEscape},
        {R"(["\u12G4"])", JsonErrorKind::InvalidEscape},
        {R"(["\u)", JsonErrorKind::InvalidEscape},
        {"1,", JsonErrorKind::NoContainer},
        {Nested(kJsonMaxDepth + 1), JsonErrorKind::TooDeep},
        // A closed root stays current and adopts the next container: depth grows without open brackets.
        {[] {
             std::string s;
             for (int i = 0; i <= kJsonMaxDepth; ++i)
                 s += "[]";
             return s;
         }(),
         JsonErrorKind::TooDeep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseErrorKind(c.text), c.kind) << c.text.substr(0, 40);
    }
}

TEST(JsonParseTest, UnknownTokenMessageNamesTheToken) {
    try {
        JsonNode::Parse(R"({"a":null})");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("null"), std::string::npos) << e.what();
    }
}

TEST(JsonParseTest, DeepestAllowedNestingParsesAndWrites) {
    JsonNodePtr root = JsonNode::Parse(Nested(kJsonMaxDepth));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ToText(), Nested(kJsonMaxDepth));
    EXPECT_NO_THROW(root->ToIndentedText(""));
    EXPECT_NO_THROW(root->ToJsonText(0));
    EXPECT_EQ(JsonNode::FromBase64(root->ToBase64())->ToText(), Nested(kJsonMaxDepth));
}

TEST(JsonParseTest, RefusesOversizedInput) {
    const std::string big(kJsonMaxInputBytes + 1, ' ');
    EXPECT_EQ(ParseErrorKind(big), JsonErrorKind::TooLarge);
    // Downloaded text has the lower cap; a cap above the model's own does not lift it.
    const std::string download = "[" + std::string(kJsonMaxDownloadBytes, ' ') + "]";
    EXPECT_NO_THROW(JsonNode::Parse(download));
    try {
        JsonNode::Parse(download, kJsonMaxDownloadBytes);
        ADD_FAILURE() << "a downloaded text over its cap parsed";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.Kind(), JsonErrorKind::TooLarge);
    }
    EXPECT_THROW(JsonNode::Parse(big, kJsonMaxInputBytes * 2), JsonError);
}

// Objects small and large (past the size where they get an index) find, replace and remove by key,
// and keep their order.
TEST(JsonParseTest, ObjectsOfAnySizeLookUpByKeyInOrder) {
    for (int n : {3, 40}) {
        std::string text = "{";
        for (int i = 0; i < n; ++i)
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
        text += ",\"k1\":\"again\"}";
        JsonNodePtr root = JsonNode::Parse(text);
        ASSERT_EQ(root->Count(), n) << "a repeated key replaces";
        EXPECT_EQ(root->Get("k1")->Value(), "again");
        EXPECT_EQ(root->Get("k" + std::to_string(n - 1))->GetInt(), n - 1);
        EXPECT_EQ(root->GetAt(0)->GetInt(), 0);
        ASSERT_NE(root->RemoveKey("k0"), nullptr);
        EXPECT_EQ(root->Get("k0")->Kind(), JsonNodeKind::Lazy);
        root->Add("new", std::make_shared<JsonDataNode>(7));
        EXPECT_EQ(root->AsObjectNode()->Keys().front(), "new") << "the freed position is taken";
        EXPECT_EQ(root->Count(), n);
    }
}

}  // namespace
}  // namespace quorvel
