// libFuzzer entry for the JSON document model: parses arbitrary bytes, writes the tree in every text
// form and the binary form, reads the binary form back, and also reads the raw bytes as a binary form.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "save/json/json_node.h"

namespace {

using quorvel::JsonError;
using quorvel::JsonErrorKind;
using quorvel::JsonNode;
using quorvel::JsonNodePtr;

// Anything but a JsonError escaping, or a broken round trip, is a finding.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

void ExerciseTree(const JsonNodePtr& root) {
    const std::string compact = root->ToText();
    root->ToIndentedText("  ");
    try {
        root->ToJsonText(0);
    } catch (const JsonError& e) {
        Check(e.Kind() == JsonErrorKind::TagNotAllowed);  // booleans have no level text
    }

    std::stringstream stream;
    root->WriteToStream(stream);
    JsonNodePtr back = JsonNode::ReadFromStream(stream);
    Check(back != nullptr && back->ToText() == compact);
    Check(JsonNode::FromBase64(root->ToBase64())->ToText() == compact);

    // The compact text is always readable again.
    JsonNode::Parse(compact);

    for (const JsonNodePtr& node : root->DeepChildren()) {
        node->GetInt();
        node->GetFloat();
        node->GetDouble();
        node->GetBool();
    }
    root->Get("a");
    root->GetAt(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    JsonNodePtr root;
    try {
        root = JsonNode::Parse(text);
    } catch (const JsonError&) {
    }
    if (root) ExerciseTree(root);

    // The same bytes as a binary form: corrupt data must end in a JsonError, never a crash.
    std::istringstream binary{std::string(text)};
    JsonNodePtr read;
    try {
        read = JsonNode::ReadFromStream(binary);
    } catch (const JsonError&) {
    }
    if (read) ExerciseTree(read);
    return 0;
}
