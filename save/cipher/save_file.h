// Reading and writing one enciphered save file: a UTF-8 byte-order mark, then the Base64 cipher text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class SaveFile {
  public:
    // Far above any player's record; a larger file is refused rather than read into memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

    // The file's bytes for a text: the byte-order mark and the cipher text. None when enciphering
    // fails.
    static std::optional<std::string> Encode(std::string_view text);
    // Replaces the file atomically with bytes made by Encode (temp file, then rename), so a failed
    // write leaves the old file whole. `why` receives the reason of a failure.
    static bool WriteEncoded(const std::string& path, std::string_view bytes, std::string* why = nullptr);
    // Encode, then WriteEncoded; nothing is written when enciphering fails. False on any failure.
    // Takes no lock: the save manager calls it under its own.
    static bool WriteEncrypted(const std::string& path, std::string_view text);
    // The deciphered text of the file (a byte-order mark is skipped); none when the file is missing,
    // not a regular file, larger than kMaxFileBytes, unreadable or does not decipher. `why` receives
    // the reason.
    static std::optional<std::string> ReadDecrypted(const std::string& path, std::string* why = nullptr);
};

}  // namespace quorvel
