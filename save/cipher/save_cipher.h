// The save cipher: AES-256-CBC with PKCS#7 padding over the save text, carried as standard Base64,
// and the one settings object that holds its key and IV.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Key and IV of the save files. A file reads back only with the pair that wrote it, so the built-in
// default must never change. A deployment may replace the key (not the IV, which the file format
// depends on) with QUORVEL_SAVE_KEY, 64 hex characters. These bytes are never logged or printed.
struct SaveCipherSettings {
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kIvSize = 16;
    static constexpr const char* kKeyVariable = "QUORVEL_SAVE_KEY";

    std::array<unsigned char, kKeySize> key{};
    std::array<unsigned char, kIvSize> iv{};

    // The built-in pair.
    static SaveCipherSettings Default();
    // The built-in pair with the key from QUORVEL_SAVE_KEY when that is set. None when it is set but is
    // not a key: the cipher then refuses to work rather than write files under a key nobody meant.
    static std::optional<SaveCipherSettings> FromEnvironment();
    // 64 hex characters (either case) to a key; none for anything else.
    static std::optional<std::array<unsigned char, kKeySize>> ParseKey(std::string_view hex);

    // The pair in force, read from the environment on first use; none when the override is malformed.
    static std::optional<SaveCipherSettings> Current();
    // Tests (and an embedding host) put their own pair in force; Reset goes back to the environment.
    static void Set(const SaveCipherSettings& settings);
    static void Reset();
};

// Stateless apart from the settings: every call makes its own cipher context, so the save writer
// thread and the main thread may use it at once. Failures are logged and give none; nothing throws.
class SaveCipher {
  public:
    // The UTF-8 bytes of the text, enciphered and Base64-encoded on one line.
    static std::optional<std::string> Encrypt(std::string_view text);
    // The reverse. Bad Base64, a length that is not whole blocks and bad padding give none. Byte
    // sequences that are not UTF-8 come back as U+FFFD.
    static std::optional<std::string> Decrypt(std::string_view text);
};

}  // namespace quorvel
