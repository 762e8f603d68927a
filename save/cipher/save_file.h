// Reading and writing one enciphered save file: a UTF-8 byte-order mark, then the Base64 cipher text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

class SaveFile {
  public:
    // Enciphers the text and replaces the file atomically (temp file, then rename), so a failed write
    // leaves the old file whole. When enciphering fails nothing is written. False on any failure.
    // Takes no lock: the save manager calls it under its own.
    static bool WriteEncrypted(const std::string& path, std::string_view text);
    // The deciphered text of the file (a byte-order mark is skipped); none when the file is missing,
    // unreadable or does not decipher.
    static std::optional<std::string> ReadDecrypted(const std::string& path);
};

}  // namespace quorvel
