// The save file form over the cipher and the engine's file calls; failures are logged, never thrown.
#include "save/cipher/save_file.h"

#include <exception>

#include "engine/io/files.h"
#include "model/log/game_log.h"
#include "save/cipher/save_cipher.h"

namespace quorvel {

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}  // namespace

bool SaveFile::WriteEncrypted(const std::string& path, std::string_view text) {
    try {
        std::optional<std::string> cipherText = SaveCipher::Encrypt(text);
        if (!cipherText) {
            // An empty or half file would read as damaged on the next load; keep the old one instead.
            GameLog::Error("save file not written, the text could not be enciphered: " + path);
            return false;
        }
        std::string bytes;
        bytes.reserve(kBom.size() + cipherText->size());
        bytes += kBom;
        bytes += *cipherText;
        if (!Files::AtomicWrite(path, bytes)) {
            GameLog::Error("save file could not be written: " + path);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return false;
    }
}

std::optional<std::string> SaveFile::ReadDecrypted(const std::string& path) {
    try {
        std::optional<std::string> text = Files::ReadAllText(path);
        if (!text) {
            GameLog::Error("save file could not be read: " + path);
            return std::nullopt;
        }
        return SaveCipher::Decrypt(*text);
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return std::nullopt;
    }
}

}  // namespace quorvel
