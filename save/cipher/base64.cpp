// Base64 through libcrypto's block coder, with a strict check in front of the decoder (which by
// itself skips blanks and counts padding as data).
#include "save/cipher/base64.h"

#include <openssl/evp.h>

#include <climits>

namespace quorvel {

namespace {

// The 6-bit value of an alphabet character, -1 for anything else.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The block coder takes int lengths; stay well inside them.
constexpr std::size_t kChunkChars = 3u << 20;  // whole 3-byte groups in, whole 4-char groups out

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        std::size_t n = left < kChunkChars ? left : kChunkChars;
        std::size_t at = out.size();
        out.resize(at + (n + 2) / 3 * 4 + 1);  // the coder writes a trailing NUL
        int written =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), in, static_cast<int>(n));
        out.resize(at + static_cast<std::size_t>(written));
        in += n;
        left -= n;
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        if (Value(text[i]) < 0) return std::nullopt;
    }
    // Before padding the last character has bits that carry nothing; they must be zero, so that every
    // changed character changes the bytes (one text per byte string).
    if (padding == 2 && (Value(text[text.size() - 3]) & 0x0F) != 0) return std::nullopt;
    if (padding == 1 && (Value(text[text.size() - 2]) & 0x03) != 0) return std::nullopt;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    const std::size_t chunk = kChunkChars / 3 * 4;
    while (left > 0) {
        std::size_t n = left < chunk ? left : chunk;
        std::size_t at = out.size();
        out.resize(at + n / 4 * 3);
        int written =
            EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + at), in, static_cast<int>(n));
        if (written < 0) return std::nullopt;
        out.resize(at + static_cast<std::size_t>(written));
        in += n;
        left -= n;
    }
    out.resize(out.size() - padding);  // the coder returns the padding as zero bytes
    return out;
}

}  // namespace quorvel
