// Tests of the JSON text writers and of the binary form with its stream, file and Base64 helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "save/json/json_binary.h"
#include "save/json/json_node.h"

namespace quorvel {
namespace {

using Bytes = std::vector<unsigned char>;

// Collects what WriteToStream produces and hands it back as unsigned bytes, so tests can compare
// exact layouts and look at the leading tag byte without sign trouble for values above 0x7F.
Bytes BinaryOf(const JsonNode& node) {
    std::ostringstream out;
    node.WriteToStream(out);
    const std::string s = out.str();
    return Bytes(s.begin(), s.end());
}

// The stream holds exactly these bytes and nothing after them, so a reader that asks for more
// meets the end of the data. The truncation cases depend on that.
JsonNodePtr ReadBytes(const Bytes& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return JsonNode::ReadFromStream(in);
}

// Returns the kind of the JsonError that f throws. Other exception types are not caught and reach
// the test framework. When nothing is thrown, the recorded failure is what counts: FileError is
// only a return value, and a test that expects FileError still fails.
template <typename F>
JsonErrorKind ErrorKindOf(F&& f) {
    try {
        f();
    } catch (const JsonError& e) {
        return e.Kind();
    }
    ADD_FAILURE() << "no error";
    return JsonErrorKind::FileError;
}

TEST(JsonWriterTest, CompactAndIndentedTexts) {
    JsonNodePtr root = JsonNode::Parse(R"({"name":"Q\"x","list":[1,2.5,true],"empty":{}})");
    EXPECT_EQ(root->ToText(), R"({"name":"Q\"x","list":["1","2.5","true"],"empty":{}})");
    // The prefix goes in front of every line but the first, and each level adds four spaces after
    // it. An empty object still takes two lines, one for each brace.
    EXPECT_EQ(root->ToIndentedText(">"),
              "{\n"
              ">    \"name\" : \"Q\\\"x\",\n"
              ">    \"list\" : [\n"
              ">        \"1\",\n"
              ">        \"2.5\",\n"
              ">        \"true\"\n"
              ">    ],\n"
              ">    \"empty\" : {\n"
              ">    }\n"
              ">}");
    // The compact text reads back to the same tree (as texts).
    EXPECT_EQ(JsonNode::Parse(root->ToText())->ToText(), root->ToText());
}

TEST(JsonWriterTest, LevelTextWritesNumbersBare) {
    JsonNodePtr root = JsonNode::Parse(R"({"name":"Q\"x","list":[1,2.5],"empty":{}})");
    // Here a closing bracket is indented like the members it closes, not like the line that opened
    // them: the root's members and its brace both sit at two spaces, the list's items and its
    // bracket both at four.
    EXPECT_EQ(root->ToJsonText(0),
              "{\n"
              "  \"name\":\"Q\\\"x\",\n"
              "  \"list\":[\n"
              "    1,\n"
              "    2.5\n"
              "    ],\n"
              "  \"empty\":{\n"
              "    }\n"
              "  }");
    auto five = std::make_shared<JsonDataNode>(5);
    EXPECT_EQ(five->ToText(), "\"5\"");
    EXPECT_EQ(five->ToJsonText(0), "5");
}

// The level text has no form for a boolean and throws, while the binary form takes the same node:
// tag 6, then one byte that is 1 for true.
TEST(JsonWriterTest, LevelTextRefusesBooleans) {
    auto flag = std::make_shared<JsonDataNode>(true);
    EXPECT_EQ(ErrorKindOf([&] { flag->ToJsonText(0); }), JsonErrorKind::TagNotAllowed);
    EXPECT_EQ(BinaryOf(*flag), (Bytes{6, 1}));
}

TEST(JsonWriterTest, KeysAreEscapedInEveryWriter) {
    auto root = std::make_shared<JsonObjectNode>();
    // The key itself is k"e\y, one quote and one backslash. Each writer must put a backslash
    // before both, or the name would end early when the text is parsed again.
    root->Add("k\"e\\y", std::make_shared<JsonDataNode>(1));
    EXPECT_EQ(root->ToText(), R"({"k\"e\\y":"1"})");
    EXPECT_EQ(root->ToIndentedText(""), "{\n    \"k\\\"e\\\\y\" : \"1\"\n}");
    EXPECT_EQ(root->ToJsonText(0), "{\n  \"k\\\"e\\\\y\":1\n  }");
    EXPECT_EQ(JsonNode::Parse(root->ToJsonText(0))->AsObjectNode()->Keys(),
              std::vector<std::string>{"k\"e\\y"});
}

TEST(JsonWriterTest, EscapeText) {
    EXPECT_EQ(JsonNode::EscapeText("\b\t\n\f\r\"\\"), R"(\b\t\n\f\r\"\\)");
    // Other control characters, slashes and non-ASCII stay as they are.
    EXPECT_EQ(JsonNode::EscapeText("\x01/\xC3\xA9"), "\x01/\xC3\xA9");
}

TEST(JsonWriterTest, PlaceholdersAndBaseNodesInTrees) {
    auto root = std::make_shared<JsonObjectNode>();
    auto other = std::make_shared<JsonObjectNode>();
    root->Set("a", std::make_shared<JsonDataNode>(1));
    // Get on a name that is not there returns a placeholder node, not null. Stored under another
    // name it writes nothing after the colon, while a plain base node writes null.
    root->Set("gap", other->Get("missing"));
    root->Set("base", std::make_shared<JsonNode>());
    EXPECT_EQ(root->ToText(), R"({"a":"1","gap":,"base":null})");
    // They have no binary form: the count covers only what is written, so the form still reads back.
    EXPECT_EQ(JsonNode::FromBase64(root->ToBase64())->ToText(), R"({"a":"1"})");
}

TEST(JsonWriterTest, BinaryFormOfSmallObject) {
    JsonNodePtr root = JsonNode::Parse(R"({"a":1})");
    // Byte by byte: object tag 2, the count 1 as four bytes with the lowest first, the name length
    // 1, the letter a, int tag 4, and the value 1 again as four bytes. Twelve bytes make sixteen
    // Base64 characters, so no padding appears.
    EXPECT_EQ(BinaryOf(*root),
              (Bytes{0x02, 0x01, 0x00, 0x00, 0x00, 0x01, 0x61, 0x04, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(root->ToBase64(), "AgEAAAABYQQBAAAA");
    EXPECT_EQ(JsonNode::FromBase64("AgEAAAABYQQBAAAA")->ToText(), R"({"a":"1"})");
}

TEST(JsonWriterTest, ValueChoosesBinaryFormByRoundTrip) {
    struct Case {
        const char* text;
        unsigned char tag;
    };
    // A number form is chosen only if it gives back the identical text. "-0" as an int would come
    // back as "0", so it takes tag 7. "True" would come back in lower case, so it stays text with
    // tag 3. The 17 digits of 0.30000000000000004 need tag 5 to survive.
    const std::vector<Case> cases = {
        {"5", 4},    {"-2147483648", 4}, {"007", 3},  // reads as 7, which is another text
        {"0.1", 7},  {"-0", 7},          {"1e+20", 7}, {"NaN", 7}, {"0.30000000000000004", 5},
        {"true", 6}, {"True", 3},        {"", 3},      {"abc", 3}, {"1,000", 3},
    };
    for (const Case& c : cases) {
        auto node = JsonNode::FromText(c.text);
        const Bytes bytes = BinaryOf(*node);
        // Stops the test before bytes[0] is read, which would be undefined on an empty vector.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], c.tag) << c.text;
        EXPECT_EQ(ReadBytes(bytes)->Value(), c.text) << c.text;
    }
}

TEST(JsonWriterTest, BinaryRoundTripKeepsKeysOrderAndTags) {
    auto root = std::make_shared<JsonObjectNode>();
    // Passed in as a double, yet 2.5 reads back with the Float tag below: the tag follows the form
    // that was written, not the C++ type of the argument.
    root->Add("zeta", std::make_shared<JsonDataNode>(2.5));
    root->Add("alpha", std::make_shared<JsonDataNode>(false));
    // A length byte carries seven bits, with the top bit meaning that more follow. 200 therefore
    // becomes 0xC8 0x01, while lengths up to 127 fit in one byte. The empty name must survive as a
    // real key.
    root->Set("", JsonNode::FromText(std::string(200, 'x')));  // 200: two-byte length
    auto list = std::make_shared<JsonArrayNode>();
    list->Add(std::make_shared<JsonDataNode>(-7));
    list->Add(JsonNode::FromText("\xE2\x82\xAC"));
    root->Add("list", list);

    JsonNodePtr back = JsonNode::FromBase64(root->ToBase64());
    ASSERT_NE(back->AsObjectNode(), nullptr);
    EXPECT_EQ(back->AsObjectNode()->Keys(), (std::vector<std::string>{"zeta", "alpha", "", "list"}));
    EXPECT_EQ(back->ToText(), root->ToText());
    // Comparing texts cannot reveal a changed tag, since the compact form quotes every value. The
    // tags are therefore checked one by one.
    EXPECT_EQ(back->Get("zeta")->Tag(), JsonValueTag::Float);
    EXPECT_EQ(back->Get("alpha")->Tag(), JsonValueTag::Bool);
    EXPECT_EQ(back->Get("")->Tag(), JsonValueTag::Text);
    EXPECT_EQ(back->Get("list")->GetAt(0)->Tag(), JsonValueTag::Int);
    EXPECT_EQ(back->Get("list")->GetAt(1)->Tag(), JsonValueTag::Text);
}

// Nothing separates the two trees in the stream. The first read must consume exactly its own
// bytes; reading ahead would leave the second one starting in the middle of a node.
TEST(JsonWriterTest, StreamHoldsNodesOneAfterAnother) {
    std::stringstream stream;
    JsonNode::Parse("[1]")->WriteToStream(stream);
    JsonNode::Parse(R"({"b":"x"})")->WriteToStream(stream);
    EXPECT_EQ(JsonNode::ReadFromStream(stream)->ToText(), R"(["1"])");
    EXPECT_EQ(JsonNode::ReadFromStream(stream)->ToText(), R"({"b":"x"})");
}

TEST(JsonWriterTest, CorruptBinaryThrowsJsonError) {
    struct Case {
        const char* what;
        Bytes bytes;
        JsonErrorKind kind;
    };
    // Each group of five bytes is an array with one child, and the next group is that child. One
    // group more than kJsonMaxDepth must hit the depth limit before the missing innermost child is
    // noticed.
    Bytes too_deep;
    for (int i = 0; i <= kJsonMaxDepth; ++i)
        too_deep.insert(too_deep.end(), {0x01, 0x01, 0x00, 0x00, 0x00});
    // Counts and lengths fail differently. Four 0xFF bytes are a count of -1 and are corrupt,
    // while a huge positive count merely runs out of data. A length of 0xFFFFFFFF is refused for
    // its size, and a sixth length byte is more than a 32-bit value can need.
    const std::vector<Case> cases = {
        {"unknown tag", {0x09}, JsonErrorKind::UnknownTag},
        {"tag zero", {0x00}, JsonErrorKind::UnknownTag},
        {"empty", {}, JsonErrorKind::TruncatedData},
        {"short int", {0x04, 0x01}, JsonErrorKind::TruncatedData},
        {"short text", {0x03, 0x05, 'a'}, JsonErrorKind::TruncatedData},
        {"negative count", {0x01, 0xFF, 0xFF, 0xFF, 0xFF}, JsonErrorKind::CorruptData},
        {"huge count", {0x02, 0xFF, 0xFF, 0xFF, 0x7F}, JsonErrorKind::TruncatedData},
        {"long varint", {0x03, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, JsonErrorKind::CorruptData},
        {"huge length", {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, JsonErrorKind::TooLarge},
        {"too deep", too_deep, JsonErrorKind::TooDeep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorKindOf([&] { ReadBytes(c.bytes); }), c.kind) << c.what;
    }
}

TEST(JsonWriterTest, InvalidBase64ThrowsJsonError) {
    // In turn: a group of three characters, too much padding, padding inside a group, a character
    // outside the alphabet, and data after the padding.
    for (const char* text : {"AgE", "A===", "Ag=A", "Ag!A", "AgE=AgEA"}) {
        EXPECT_EQ(ErrorKindOf([&] { JsonNode::FromBase64(text); }), JsonErrorKind::InvalidBase64) << text;
    }
    // Spaces and line breaks are skipped, so this equals the unbroken AgEAAAABYQQBAAAA.
    EXPECT_EQ(JsonNode::FromBase64("AgEA AAAB\r\nYQQB AAAA")->ToText(), R"({"a":"1"})");
}

TEST(JsonWriterTest, CyclicTreeIsRefusedNotOverflowed) {
    auto array = std::make_shared<JsonArrayNode>();
    // The array is now its own child, so a walk down the tree has no end. Each recursive operation
    // has to count depth and throw before the stack runs out.
    array->Add(array);
    EXPECT_EQ(ErrorKindOf([&] { array->ToText(); }), JsonErrorKind::TooDeep);
    EXPECT_EQ(ErrorKindOf([&] { array->ToJsonText(0); }), JsonErrorKind::TooDeep);
    EXPECT_EQ(ErrorKindOf([&] { array->ToBase64(); }), JsonErrorKind::TooDeep);
    EXPECT_EQ(ErrorKindOf([&] { array->DeepChildren(); }), JsonErrorKind::TooDeep);
    // Breaks the cycle of shared pointers; otherwise the array would keep itself alive and leak.
    array->RemoveAt(0);
}

TEST(JsonWriterTest, CompressedHelpersAreNotAvailable) {
    auto node = JsonNode::Parse("[1]");
    const auto path = std::filesystem::temp_directory_path() / "quorvel_json_compressed.bin";
    std::stringstream stream;
    const std::vector<std::function<void()>> calls = {
        [&] { node->WriteCompressedStream(stream); },
        [&] { node->WriteCompressedFile(path); },
        [&] { node->ToCompressedBase64(); },
        [&] { JsonNode::ReadCompressedFile(path); },
        [&] { JsonNode::ReadCompressedStream(stream); },
        [&] { JsonNode::FromCompressedBase64("AA=="); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(ErrorKindOf(call), JsonErrorKind::CompressionNotAvailable);
    // The refusal must come before the path is opened, or an empty file would be left behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

class JsonFileTest : public ::testing::Test {
  protected:
    // The folder is named after the running test, so tests do not share files, and leftovers of an
    // interrupted run are removed. It is deliberately not created, because writing has to do that.
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("quorvel_json_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(JsonFileTest, WriteCreatesFolderAndReplacesWholeFile) {
    const auto path = dir_ / "nested" / "tree.bin";
    JsonNodePtr big = JsonNode::Parse(R"({"list":[1,2,3,4,5,6,7,8],"name":"a long enough text"})");
    big->WriteToFile(path);
    EXPECT_EQ(JsonNode::ReadFromFile(path)->ToText(), big->ToText());

    // The second tree is much smaller than the first, so overwriting in place without truncating
    // would show up in the file size.
    JsonNodePtr small = JsonNode::Parse("[1]");
    small->WriteToFile(path);
    EXPECT_EQ(std::filesystem::file_size(path), BinaryOf(*small).size());  // no stale tail
    EXPECT_EQ(JsonNode::ReadFromFile(path)->ToText(), R"(["1"])");
}

TEST_F(JsonFileTest, FailedWriteKeepsOldContent) {
    const auto path = dir_ / "tree.bin";
    JsonNode::Parse("[1]")->WriteToFile(path);
    auto cyclic = std::make_shared<JsonArrayNode>();
    cyclic->Add(cyclic);
    // The error arises while the tree is being turned into bytes. The old file survives only if it
    // is not opened for truncation before that has succeeded.
    EXPECT_EQ(ErrorKindOf([&] { cyclic->WriteToFile(path); }), JsonErrorKind::TooDeep);
    cyclic->RemoveAt(0);
    EXPECT_EQ(JsonNode::ReadFromFile(path)->ToText(), R"(["1"])");
}

TEST_F(JsonFileTest, FileErrors) {
    EXPECT_EQ(ErrorKindOf([&] { JsonNode::ReadFromFile(dir_ / "missing.bin"); }), JsonErrorKind::FileError);
    std::filesystem::create_directories(dir_);
    // The temporary stream closes at the end of the statement, so "plain" exists as a regular file
    // before the next call tries to use it as a folder.
    std::ofstream(dir_ / "plain") << "x";
    // A file where the folder should be.
    EXPECT_EQ(ErrorKindOf([&] { JsonNode::Parse("[1]")->WriteToFile(dir_ / "plain" / "tree.bin"); }),
              JsonErrorKind::FileError);
}

}  // namespace
}  // namespace quorvel
