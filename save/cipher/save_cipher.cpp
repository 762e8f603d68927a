// AES-256-CBC (PKCS#7) through libcrypto's EVP interface, the key/IV settings and their override.
#include "save/cipher/save_cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "model/log/game_log.h"
#include "save/cipher/base64.h"

namespace quorvel {

namespace {

// Built-in pair, drawn once from a random source. Changing either makes every existing save unreadable.
constexpr std::array<unsigned char, SaveCipherSettings::kKeySize> kDefaultKey = {
    0x25, 0x61, 0x7d, 0x35, 0x74, 0x43, 0x92, 0x8a, 0xd1, 0x96, 0x71, 0xbe, 0x09, 0x50, 0x4f, 0x6c,
    0x98, 0xbe, 0xdb, 0x3b, 0xbc, 0x62, 0xb5, 0x54, 0xd9, 0x21, 0x95, 0x28, 0xf9, 0x53, 0x40, 0xb8};
constexpr std::array<unsigned char, SaveCipherSettings::kIvSize> kDefaultIv = {
    0xfe, 0xe2, 0x97, 0xa5, 0x69, 0x81, 0x14, 0xc8, 0x4c, 0x20, 0xc0, 0x47, 0x26, 0x6f, 0x50, 0x6d};

// Guards the two variables below; Current, Set and Reset hold it for their whole body.
std::mutex g_settingsMutex;
// Kept apart from g_settings because none is also a loaded result: a malformed key is remembered
// as none, so its error is logged on the first load and not on each later call.
bool g_settingsLoaded = false;
std::optional<SaveCipherSettings> g_settings;

// Wipes a stack copy of the key when a call ends.
struct Scrub {
    // Refers to the caller's object, so declare the Scrub after the settings it wipes: locals die
    // in reverse order, and the wipe then runs while they still exist, on return and on an
    // exception alike. sizeof on a reference gives the size of the struct, not of a pointer.
    SaveCipherSettings& s;
    ~Scrub() { OPENSSL_cleanse(&s, sizeof s); }
};

// Accepts both cases, so 'b' and 'B' both give 11. ParseKey must test for -1 before it combines
// two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first queued library error as text (never key material), and an empty queue afterwards.
std::string LibraryError() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return buffer;
}

// Encrypt and Decrypt catch this exception, log it and return none.
[[noreturn]] void Throw(std::string_view step) {
    throw std::runtime_error("save cipher: " + std::string(step) + ": " + LibraryError());
}

// One pass through a fresh context; direction 1 enciphers, 0 deciphers.
std::string Run(int direction, const SaveCipherSettings& settings, std::string_view input) {
    // The deleter frees the context, and the key schedule in it is cleared, on every way out,
    // including a Throw halfway through.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx) Throw("no cipher context");
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, settings.key.data(), settings.iv.data(),
                          direction) != 1)
        Throw("cipher set-up failed");
    // PKCS#7 is the library default; set it anyway so nothing else can change it.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    const int block = EVP_CIPHER_CTX_block_size(ctx.get());
    // One spare block covers the padding, which is added even to input that already fills its
    // blocks: 15 bytes become 16, and 16 become 32.
    std::string out(input.size() + static_cast<std::size_t>(block), '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t left = input.size();
    std::size_t total = 0;
    constexpr std::size_t kChunk = std::size_t{1} << 30;  // the update call takes int lengths
    while (left > 0) {
        std::size_t n = left < kChunk ? left : kChunk;
        int written = 0;
        if (EVP_CipherUpdate(ctx.get(), dst + total, &written, src, static_cast<int>(n)) != 1)
            Throw(direction ? "encryption failed" : "decryption failed");
        // The count can differ from n, since the context holds back partial blocks and, when
        // deciphering, the last whole one until the final call. Advancing by n instead would leave
        // gaps in the output.
        total += static_cast<std::size_t>(written);
        src += n;
        left -= n;
    }
    int written = 0;
    // Enciphering writes the padded last block here; deciphering checks the padding and strips it.
    // Empty input skips the loop above: enciphered it still yields 16 bytes, while deciphering it
    // fails at this call.
    if (EVP_CipherFinal_ex(ctx.get(), dst + total, &written) != 1)
        Throw(direction ? "encryption failed" : "decryption failed (bad length or padding)");
    total += static_cast<std::size_t>(written);
    out.resize(total);
    return out;
}

// Decoding as UTF-8: each ill-formed sequence (its longest valid-looking prefix) becomes U+FFFD.
std::string ToUtf8(const std::string& bytes) {
    struct Lead {
        int continuation;      // bytes that follow the lead byte
        unsigned char lo, hi;  // range of the first of them; the rest are 80..BF
    };
    // ED has to be tested before the E1..EF range that contains it. Bytes 80..C1 and F5..FF cannot
    // start a sequence and get a count of 0, which the caller turns into a replacement.
    auto lead = [](unsigned char c) -> Lead {
        if (c >= 0xC2 && c <= 0xDF) return {1, 0x80, 0xBF};
        if (c == 0xE0) return {2, 0xA0, 0xBF};  // no overlong forms
        if (c == 0xED) return {2, 0x80, 0x9F};  // no surrogates
        if (c >= 0xE1 && c <= 0xEF) return {2, 0x80, 0xBF};
        if (c == 0xF0) return {3, 0x90, 0xBF};
        if (c >= 0xF1 && c <= 0xF3) return {3, 0x80, 0xBF};
        if (c == 0xF4) return {3, 0x80, 0x8F};  // nothing past U+10FFFF
        return {0, 0, 0};
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += bytes[i++];
            continue;
        }
        const Lead l = lead(c);
        std::size_t j = i + 1;
        int k = 0;
        // Stops at the first byte that does not fit and leaves it unread. For E2 82 41, 82 is
        // accepted and 41 breaks the loop with k at 1 of 2, so the output is one U+FFFD followed
        // by 'A'.
        for (; k < l.continuation && j < bytes.size(); ++k, ++j) {
            const auto b = static_cast<unsigned char>(bytes[j]);
            if (b < (k == 0 ? l.lo : 0x80) || b > (k == 0 ? l.hi : 0xBF)) break;
        }
        if (l.continuation > 0 && k == l.continuation)
            out.append(bytes, i, j - i);
        else
            out += "\xEF\xBF\xBD";
        // j is at least i + 1, so the outer loop moves forward even on a lone bad byte.
        i = j;
    }
    return out;
}

// The result is filled whenever this returns, so callers may dereference it unchecked. It is a
// copy of the key, which they wipe with Scrub.
std::optional<SaveCipherSettings> Settings() {
    auto settings = SaveCipherSettings::Current();
    if (!settings)
        throw std::runtime_error(std::string("save cipher: no usable key: ") +
                                 SaveCipherSettings::kKeyVariable + " is not 64 hex characters");
    return settings;
}

}  // namespace

// --- SaveCipherSettings --------------------------------------------------------------------------

SaveCipherSettings SaveCipherSettings::Default() {
    SaveCipherSettings s;
    s.key = kDefaultKey;
    s.iv = kDefaultIv;
    return s;
}

std::optional<std::array<unsigned char, SaveCipherSettings::kKeySize>> SaveCipherSettings::ParseKey(
    std::string_view hex) {
    if (hex.size() != 2 * kKeySize) return std::nullopt;
    std::array<unsigned char, kKeySize> key{};
    for (std::size_t i = 0; i < kKeySize; ++i) {
        int hi = HexValue(hex[2 * i]);
        int lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "a3" gives 10 * 16 + 3 = 163.
        key[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return key;
}

// An unset variable gives the built-in pair, and a valid one replaces the key but keeps the
// built-in IV. A malformed value, an empty one included, gives none instead of falling back, so no
// save is written under a key other than the one asked for.
std::optional<SaveCipherSettings> SaveCipherSettings::FromEnvironment() {
    SaveCipherSettings s = Default();
    const char* value = std::getenv(kKeyVariable);
    if (value == nullptr) return s;
    auto key = ParseKey(value);
    if (!key) {
        // Never echo the value: it may be most of a real key.
        GameLog::Error(std::string(kKeyVariable) +
                       " is set but is not 64 hex characters; saves can be neither read nor written");
        return std::nullopt;
    }
    s.key = *key;
    OPENSSL_cleanse(key->data(), key->size());
    return s;
}

std::optional<SaveCipherSettings> SaveCipherSettings::Current() {
    std::lock_guard lock(g_settingsMutex);
    // The environment is read on the first call only; later changes to the variable show after a
    // Reset. The load runs with the mutex held, so nothing in it may call Current, Set or Reset,
    // as the mutex is not recursive.
    if (!g_settingsLoaded) {
        g_settings = FromEnvironment();
        g_settingsLoaded = true;
    }
    return g_settings;
}

void SaveCipherSettings::Set(const SaveCipherSettings& settings) {
    std::lock_guard lock(g_settingsMutex);
    g_settings = settings;
    // Marks the settings as loaded, so Current returns these and does not read the environment
    // over them.
    g_settingsLoaded = true;
}

void SaveCipherSettings::Reset() {
    std::lock_guard lock(g_settingsMutex);
    // Wipes the contained struct before reset, since destroying the optional's value would leave
    // the key bytes in static memory.
    if (g_settings) OPENSSL_cleanse(&*g_settings, sizeof *g_settings);
    g_settings.reset();
    g_settingsLoaded = false;
}

// --- SaveCipher ----------------------------------------------------------------------------------

std::optional<std::string> SaveCipher::Encrypt(std::string_view text) {
    try {
        std::optional<SaveCipherSettings> settings = Settings();
        Scrub scrub{*settings};
        // Cipher output is arbitrary bytes, so Base64 turns it into text: "abc" becomes one
        // 16-byte block and then 24 characters.
        return Base64::Encode(Run(1, *settings, text));
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return std::nullopt;
    }
}

std::optional<std::string> SaveCipher::Decrypt(std::string_view text) {
    try {
        // Decoding comes first, so text that is not Base64 fails without the key being loaded or
        // copied.
        std::optional<std::string> bytes = Base64::Decode(text);
        if (!bytes) throw std::runtime_error("save cipher: the text is not Base64");
        std::optional<SaveCipherSettings> settings = Settings();
        Scrub scrub{*settings};
        // Text that was well-formed UTF-8 when encrypted comes back unchanged; ill-formed
        // sequences return as U+FFFD, so this does not round-trip arbitrary binary data.
        return ToUtf8(Run(0, *settings, *bytes));
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        return std::nullopt;
    }
}

}  // namespace quorvel
