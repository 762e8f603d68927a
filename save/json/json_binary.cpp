// Binary form of the JSON document model, with its stream, file and Base64 helpers.
#include "save/json/json_binary.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "save/json/json_node.h"
#include "save/json/json_number.h"

namespace quorvel {
namespace {

// Turns a node tree into bytes and back, and carries those bytes over streams, files and Base64
// text. Writing runs from WriteToStream down the tree through WriteBinaryAt: a node puts out its
// tag byte, then its payload, and a container puts a child count before its children. ReadNodeAt
// mirrors this, letting the tag decide what to read next, so writer and reader must change
// together. The file and Base64 routes go through the same two stream functions. A failed write
// only marks the stream, while a failed read throws at once.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Cuts the input into groups of three bytes, 24 bits, and puts out four 6-bit characters per
// group. A shorter last group is filled up with '=': the single byte "M" (0x4D) gives 19 and 16,
// hence "TQ==".
std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups, so 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through unsigned char keeps a byte such as 0xFF at 255. Where char is signed it
        // would be negative, and its sign bits would spill over the neighbouring bytes.
        std::uint32_t v = (std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16) |
                          (std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8) |
                          std::uint32_t{static_cast<unsigned char>(bytes[i + 2])};
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(kBase64Alphabet[(v >> 6) & 63]);
        out.push_back(kBase64Alphabet[v & 63]);
    }
    std::size_t rest = bytes.size() - i;
    // One or two bytes can be left here. The missing ones count as zero bits, and the third
    // character is real only when two bytes are left.
    if (rest > 0) {
        std::uint32_t v = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
        if (rest == 2) v |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Gives -1 for characters outside the alphabet. That includes '=', which the decoder has to handle
// before it asks here.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

[[noreturn]] void BadBase64(const std::string& why) {
    throw JsonError(JsonErrorKind::InvalidBase64, "json: invalid Base64 text: " + why);
}

// Standard alphabet with padding; white space between characters is ignored.
std::string DecodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    // Holds the bits of the current group of four characters; it starts again from zero after each
    // full group.
    std::uint32_t group = 0;
    int in_group = 0;
    int padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            // Padding may stand only in the third or fourth place of a group, since one character
            // carries 6 bits and cannot make a byte. The counter is not reset between groups, so
            // the limit of two holds for the whole text.
            if (in_group < 2 || ++padding > 2) BadBase64("misplaced padding");
            group <<= 6;
            // Padding shifts in zero bits, so the bytes sit where they would in a full group. For
            // "TQ==" the group ends as 0x4D0000 and the top byte gives "M". With a single '=' the
            // middle byte is data too.
            if (++in_group == 4) {
                out.push_back(static_cast<char>((group >> 16) & 0xFF));
                if (padding == 1) out.push_back(static_cast<char>((group >> 8) & 0xFF));
                in_group = 0;
                group = 0;
            }
            continue;
        }
        // The padding count stays above zero once set, so after the first '=' only white space or
        // the rest of the padding is accepted.
        if (padding > 0) BadBase64("data after padding");
        int value = Base64Value(c);
        if (value < 0) BadBase64("unexpected character");
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++in_group == 4) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            in_group = 0;
            group = 0;
        }
    }
    // Catches a group left open at the end, such as "TQ" or "TQ=". An empty text passes and gives
    // no bytes.
    if (in_group != 0) BadBase64("length is not a multiple of four");
    return out;
}

// Being noreturn, it lets the value-returning functions below consist of this call alone, without
// a return statement.
[[noreturn]] void CompressionNotAvailable() {
    throw JsonError(JsonErrorKind::CompressionNotAvailable, "json: compression is not available");
}

// Shared by the reader and the container writers. The root counts as 1, so 512 nested containers
// pass and the next one throws. Plain values do not check, so the deepest allowed container can
// still hold them.
void CheckDepth(int depth) {
    if (depth > kJsonMaxDepth) {
        throw JsonError(JsonErrorKind::TooDeep,
                        "json: binary form nests deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
}

// Reads one node and, for containers, calls itself once per child. It takes exactly the bytes of
// that node, which is how the next sibling's tag comes to be the next byte.
JsonNodePtr ReadNodeAt(JsonBinaryReader& reader, int depth) {
    const std::uint8_t tag = reader.ReadByte();
    switch (static_cast<JsonValueTag>(tag)) {
        case JsonValueTag::Array: {
            // Comes before the children are read, so the recursion itself is bounded and not just
            // the finished tree.
            CheckDepth(depth);
            std::int32_t count = reader.ReadInt32();
            // The count travels as a signed number, so damaged data can make it negative. Zero is
            // fine and gives an empty array. No memory is reserved from the count; one that is too
            // large runs into the end of the data and throws there.
            if (count < 0) throw JsonError(JsonErrorKind::CorruptData, "json: negative array count");
            auto array = std::make_shared<JsonArrayNode>();
            for (std::int32_t i = 0; i < count; ++i)
                array->Add(ReadNodeAt(reader, depth + 1));
            return array;
        }
        case JsonValueTag::Object: {
            CheckDepth(depth);
            std::int32_t count = reader.ReadInt32();
            if (count < 0) throw JsonError(JsonErrorKind::CorruptData, "json: negative object count");
            auto object = std::make_shared<JsonObjectNode>();
            for (std::int32_t i = 0; i < count; ++i) {
                // The key needs its own statement. The order in which call arguments are evaluated
                // is not fixed, so reading key and value inside one call could take the value's
                // bytes first. If a key occurs twice, the later value replaces the earlier one.
                std::string key = reader.ReadText();
                // Set keeps the key as written, an empty one included.
                object->Set(key, ReadNodeAt(reader, depth + 1));
            }
            return object;
        }
        case JsonValueTag::Text:
            return std::make_shared<JsonDataNode>(reader.ReadText());
        case JsonValueTag::Int:
            return std::make_shared<JsonDataNode>(reader.ReadInt32());
        case JsonValueTag::Double:
            return std::make_shared<JsonDataNode>(reader.ReadDouble());
        case JsonValueTag::Bool:
            // The writer puts out 1 or 0, but any other non-zero byte also reads as true.
            return std::make_shared<JsonDataNode>(reader.ReadByte() != 0);
        case JsonValueTag::Float:
            return std::make_shared<JsonDataNode>(reader.ReadFloat());
        default:
            break;
    }
    // Reached for None and for bytes outside the enum. The payload size of an unknown tag cannot
    // be known, so skipping it and reading on is not possible.
    throw JsonError(JsonErrorKind::UnknownTag, "json: unknown binary tag " + std::to_string(tag));
}

}  // namespace

// ---- byte writer and reader ----

// Straight to the stream buffer: the sentry of every formatted call costs more than the bytes.
void JsonBinaryWriter::WriteRaw(const char* data, std::size_t size) {
    std::streambuf* buffer = out_.rdbuf();
    const auto count = static_cast<std::streamsize>(size);
    // Failure is recorded in the stream state instead of being reported to the caller. Once the
    // stream is bad, the later writes do nothing, so a single test at the end, as in
    // WriteToStream, is enough.
    if (buffer == nullptr || !out_.good() || buffer->sputn(data, count) != count)
        out_.setstate(std::ios::badbit);
}

void JsonBinaryWriter::WriteByte(std::uint8_t value) {
    const char byte = static_cast<char>(value);
    WriteRaw(&byte, 1);
}

void JsonBinaryWriter::WriteInt32(std::int32_t value) {
    // Shifting the unsigned pattern low byte first makes the result independent of the machine's
    // own byte order: 258 goes out as 02 01 00 00.
    const auto bits = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                           static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
    WriteRaw(bytes, 4);
}

void JsonBinaryWriter::WriteFloat(float value) {
    // Sends the bit pattern, not a converted number, through the integer path and so shares its
    // byte order. 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
    WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void JsonBinaryWriter::WriteDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    WriteRaw(bytes, 8);
}

void JsonBinaryWriter::WriteText(std::string_view text) {
    // Tested before the length is narrowed to 32 bits, so the cast below cannot lose anything.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw JsonError(JsonErrorKind::TooLarge, "json: text too long for the binary form");
    }
    auto length = static_cast<std::uint32_t>(text.size());
    // Each round sends the low seven bits with the top bit set to say that more follows. 300 goes
    // out as AC 02: 0x2C with the top bit added, then 300 >> 7 = 2. An empty text skips the loop
    // and sends one zero byte.
    while (length >= 0x80) {
        WriteByte(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    WriteByte(static_cast<std::uint8_t>(length));
    WriteRaw(text.data(), text.size());
}

void JsonBinaryReader::ReadRaw(char* data, std::size_t size) {
    std::streambuf* buffer = in_.rdbuf();
    const auto count = static_cast<std::streamsize>(size);
    if (buffer == nullptr || !in_.good() || buffer->sgetn(data, count) != count) {
        // Reading straight from the buffer leaves the stream's state untouched, so it is set by
        // hand before the throw. Callers never get to use a partly filled buffer.
        in_.setstate(std::ios::eofbit | std::ios::failbit);
        throw JsonError(JsonErrorKind::TruncatedData, "json: binary form ends early");
    }
}

std::uint8_t JsonBinaryReader::ReadByte() {
    char byte = 0;
    ReadRaw(&byte, 1);
    return static_cast<std::uint8_t>(byte);
}

std::int32_t JsonBinaryReader::ReadInt32() {
    unsigned char bytes[4];
    ReadRaw(reinterpret_cast<char*>(bytes), 4);
    // The bytes are unsigned, so no sign bits reach the higher positions when they are joined.
    const std::uint32_t bits = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                               (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    return static_cast<std::int32_t>(bits);
}

float JsonBinaryReader::ReadFloat() {
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32()));
}

double JsonBinaryReader::ReadDouble() {
    unsigned char bytes[8];
    ReadRaw(reinterpret_cast<char*>(bytes), 8);
    std::uint64_t bits = 0;
    // Starts with the last byte, the highest one, and shifts it up as the lower ones follow,
    // undoing the order of WriteDouble.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes[i];
    return std::bit_cast<double>(bits);
}

std::string JsonBinaryReader::ReadText() {
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
        // Shifts 0, 7, 14, 21 and 28 make five bytes, or 35 bits, which is why the length is
        // gathered in 64 bits. A sixth byte is refused before it is read.
        if (shift >= 35)
            throw JsonError(JsonErrorKind::CorruptData, "json: text length runs over five bytes");
        const std::uint8_t byte = ReadByte();
        // AC 02 gives 44, then 2 << 7 = 256, together 300.
        length |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) break;
    }
    // Has to come before the loop below, which trusts the length as its target size.
    if (length > kJsonMaxInputBytes) {
        throw JsonError(JsonErrorKind::TooLarge, "json: text of " + std::to_string(length) +
                                                     " bytes in the binary form is over the limit");
    }
    // Grow as the bytes arrive, so a corrupt length cannot reserve memory the data does not back.
    std::string text;
    std::size_t remaining = static_cast<std::size_t>(length);
    while (remaining > 0) {
        // A text of 150000 bytes arrives as 65536, 65536 and 18928. If the data ends early,
        // ReadRaw throws and at most one chunk was allocated in vain.
        const std::size_t chunk = std::min<std::size_t>(remaining, 64 * 1024);
        const std::size_t old = text.size();
        text.resize(old + chunk);
        ReadRaw(text.data() + old, chunk);
        remaining -= chunk;
    }
    return text;
}

// ---- node writers ----

void JsonNode::WriteBinary(JsonBinaryWriter& writer) const {
    // The root is level 1, the same start that ReadBinary uses, so both directions accept the same
    // depth.
    WriteBinaryAt(writer, 1);
}

// Containers do not get here for their children, as they skip nodes without a binary form. Called
// directly on a placeholder, it puts out no bytes, and reading that back throws TruncatedData.
void JsonNode::WriteBinaryAt(JsonBinaryWriter&, int) const {}

void JsonArrayNode::WriteBinaryAt(JsonBinaryWriter& writer, int depth) const {
    CheckDepth(depth);
    writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Array));
    // The count goes out before the children, so they are counted in a pass of their own. Its test
    // must match the one in the loop: for a value, a placeholder and a value it writes 2, and a
    // third child would be read as something else.
    const auto count = std::count_if(items_.begin(), items_.end(),
                                     [](const JsonNodePtr& item) { return item->HasBinaryForm(); });
    writer.WriteInt32(static_cast<std::int32_t>(count));
    for (const JsonNodePtr& item : items_) {
        if (item->HasBinaryForm()) item->WriteBinaryAt(writer, depth + 1);
    }
}

void JsonObjectNode::WriteBinaryAt(JsonBinaryWriter& writer, int depth) const {
    CheckDepth(depth);
    writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Object));
    const auto count = std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
        // The used test must come first, because a freed slot holds a null value.
        return slot.used && slot.value->HasBinaryForm();
    });
    writer.WriteInt32(static_cast<std::int32_t>(count));
    // Goes out in slot order, so reading it back gives the same enumeration order without the
    // holes.
    for (const Slot& slot : slots_) {
        if (!slot.used || !slot.value->HasBinaryForm()) continue;
        writer.WriteText(slot.key);
        slot.value->WriteBinaryAt(writer, depth + 1);
    }
}

// Tries each form by reading the text, formatting the result and comparing; only an exact match is
// taken, so no spelling is lost. The node's tag plays no part: a Text node holding "42" goes out
// as Int and comes back with the Int tag.
void JsonDataNode::WriteBinaryAt(JsonBinaryWriter& writer, int) const {
    // The narrowest form whose text reads back exactly as the value text wins.
    std::int32_t as_int = 0;
    // A failed read need not be told apart here. The fallback 0 is formatted and compared as well,
    // and fails unless the text is exactly that.
    if (!json_text::ReadInt32(value_, as_int)) as_int = 0;
    if (json_text::FormatInt32(as_int) == value_) {
        writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Int));
        writer.WriteInt32(as_int);
        return;
    }
    float as_float = 0;
    if (!json_text::ReadFloat(value_, as_float)) as_float = 0;
    // Tried before double because it takes four bytes instead of eight. "0.1" fits here, and since
    // the node read back keeps the text "0.1", GetDouble still converts that text and not a
    // widened float.
    if (json_text::FormatFloat(as_float) == value_) {
        writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Float));
        writer.WriteFloat(as_float);
        return;
    }
    double as_double = 0;
    if (!json_text::ReadDouble(value_, as_double)) as_double = 0;
    if (json_text::FormatDouble(as_double) == value_) {
        writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Double));
        writer.WriteDouble(as_double);
        return;
    }
    bool as_bool = false;
    // Same fallback as GetBool, but the comparison below lets only the exact spelling of
    // FormatBool through. Other non-empty texts become true here, fail to match and go out as
    // Text.
    if (!json_text::ReadBool(value_, as_bool)) as_bool = !value_.empty();
    if (json_text::FormatBool(as_bool) == value_) {
        writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Bool));
        writer.WriteByte(as_bool ? 1 : 0);
        return;
    }
    writer.WriteByte(static_cast<std::uint8_t>(JsonValueTag::Text));
    writer.WriteText(value_);
}

JsonNodePtr JsonNode::ReadBinary(JsonBinaryReader& reader) {
    return ReadNodeAt(reader, 1);
}

// ---- streams, files and Base64 ----

void JsonNode::WriteToStream(std::ostream& stream) const {
    JsonBinaryWriter writer(stream);
    WriteBinary(writer);
    // The writer does not throw on a failed write, so this is where such a failure becomes an
    // error.
    if (!stream)
        throw JsonError(JsonErrorKind::FileError, "json: writing the binary form to the stream failed");
}

void JsonNode::WriteToFile(const std::filesystem::path& path) const {
    // Render first: a failure while writing must not cost the file its previous content.
    std::ostringstream buffer;
    WriteToStream(buffer);
    const std::string bytes = std::move(buffer).str();

    std::error_code ec;
    // A bare file name has no parent, and there is then no folder to create. A folder that already
    // exists is not an error.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        throw JsonError(JsonErrorKind::FileError,
                        "json: cannot create folder " + path.parent_path().string() + ": " + ec.message());
    }
    // Truncate: a shorter content must not leave the old tail behind.
    std::ofstream file(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file)
        throw JsonError(JsonErrorKind::FileError, "json: cannot open " + path.string() + " for writing");
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a full disk may show only now. That is why the
    // state is tested after it and not after the write.
    file.close();
    if (!file) throw JsonError(JsonErrorKind::FileError, "json: writing " + path.string() + " failed");
}

std::string JsonNode::ToBase64() const {
    std::ostringstream buffer;
    WriteToStream(buffer);
    return EncodeBase64(std::move(buffer).str());
}

// Stops right after the node, so several nodes written one after another can be read with as many
// calls.
JsonNodePtr JsonNode::ReadFromStream(std::istream& stream) {
    JsonBinaryReader reader(stream);
    return ReadBinary(reader);
}

JsonNodePtr JsonNode::ReadFromFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw JsonError(JsonErrorKind::FileError, "json: cannot open " + path.string() + " for reading");
    return ReadFromStream(file);
}

// Bad characters or padding throw before the first node byte is read. An empty text decodes to no
// bytes and then throws TruncatedData at the missing tag.
JsonNodePtr JsonNode::FromBase64(std::string_view text) {
    std::istringstream buffer(DecodeBase64(text));
    return ReadFromStream(buffer);
}

void JsonNode::WriteCompressedStream(std::ostream&) const {
    CompressionNotAvailable();
}
void JsonNode::WriteCompressedFile(const std::filesystem::path&) const {
    CompressionNotAvailable();
}
std::string JsonNode::ToCompressedBase64() const {
    CompressionNotAvailable();
}
JsonNodePtr JsonNode::ReadCompressedFile(const std::filesystem::path&) {
    CompressionNotAvailable();
}
JsonNodePtr JsonNode::ReadCompressedStream(std::istream&) {
    CompressionNotAvailable();
}
JsonNodePtr JsonNode::FromCompressedBase64(std::string_view) {
    CompressionNotAvailable();
}

}  // namespace quorvel
