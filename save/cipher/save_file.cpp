// The save file form over the cipher and the engine's file calls; failures are logged, never thrown.
#include "save/cipher/save_file.h"

#include <exception>

#include "engine/io/files.h"
#include "model/log/game_log.h"
#include "save/cipher/save_cipher.h"

namespace quorvel {

namespace {
// Turns save text into the bytes of a save file and back, with the cipher on one side and the
// engine's file calls on the other. Encoding puts the three-byte mark in front of the cipher text,
// and writing hands those bytes over as one replacement of the file. The encrypted write chains
// the two and stops before touching the disk if encoding gives none. No state is kept between
// calls.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}  // namespace

std::optional<std::string> SaveFile::Encode(std::string_view text) {
    try {
        std::optional<std::string> cipherText = SaveCipher::Encrypt(text);
        if (!cipherText) return std::nullopt;
        std::string bytes;
        bytes.reserve(kBom.size() + cipherText->size());
        bytes += kBom;
        bytes += *cipherText;
        return bytes;
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return std::nullopt;
    }
}

// The reason goes to the log on every failure, but to the caller only when `why` is given; on
// success `why` is left untouched.
bool SaveFile::WriteEncoded(const std::string& path, std::string_view bytes, std::string* why) {
    std::string reason;
    if (!Files::AtomicWrite(path, bytes, &reason)) {
        GameLog::Error("save file could not be written: " + path + " (" + reason + ")");
        if (why) *why = reason;
        return false;
    }
    return true;
}

bool SaveFile::WriteEncrypted(const std::string& path, std::string_view text) {
    std::optional<std::string> bytes = Encode(text);
    if (!bytes) {
        // An empty or half file would read as damaged on the next load; keep the old one instead.
        GameLog::Error("save file not written, the text could not be enciphered: " + path);
        return false;
    }
    return WriteEncoded(path, *bytes);
}

std::optional<std::string> SaveFile::ReadDecrypted(const std::string& path, std::string* why) {
    try {
        std::string reason;
        std::optional<std::string> text = Files::ReadAllText(path, kMaxFileBytes, &reason);
        if (!text) {
            GameLog::Error("save file could not be read: " + path + " (" + reason + ")");
            if (why) *why = reason;
            return std::nullopt;
        }
        std::optional<std::string> plain = SaveCipher::Decrypt(*text);
        // The cipher returns no reason of its own, so a fixed one is supplied; read errors above
        // pass on the reason the file call gave.
        if (!plain && why) *why = "it does not decipher";
        return plain;
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        if (why) *why = e.what();
        return std::nullopt;
    }
}

}  // namespace quorvel
