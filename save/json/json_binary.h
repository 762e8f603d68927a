// Byte-level writer and reader of the JSON binary form: little-endian numbers and length-prefixed
// UTF-8 texts over a standard stream.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace quorvel {

class JsonBinaryWriter {
  public:
    explicit JsonBinaryWriter(std::ostream& out) : out_(out) {}

    void WriteByte(std::uint8_t value);
    void WriteInt32(std::int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    // Byte count as a base-128 varint (low group first), then the bytes.
    void WriteText(std::string_view text);

  private:
    void WriteRaw(const char* data, std::size_t size);
    std::ostream& out_;
};

// Throws JsonError: TruncatedData when the stream ends early, CorruptData or TooLarge for lengths
// that cannot be right.
class JsonBinaryReader {
  public:
    explicit JsonBinaryReader(std::istream& in) : in_(in) {}

    std::uint8_t ReadByte();
    std::int32_t ReadInt32();
    float ReadFloat();
    double ReadDouble();
    std::string ReadText();

  private:
    void ReadRaw(char* data, std::size_t size);
    std::istream& in_;
};

}  // namespace quorvel
