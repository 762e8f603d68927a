// Save cipher: round trips, sizes, the standard algorithm, damaged input and the key settings.
#include "save/cipher/save_cipher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/log/debug.h"
#include "save/cipher/base64.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

std::string FromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

SaveCipherSettings MakeSettings(std::string_view keyHex, std::string_view ivHex) {
    SaveCipherSettings s;
    std::string key = FromHex(keyHex), iv = FromHex(ivHex);
    std::copy(key.begin(), key.end(), s.key.begin());
    std::copy(iv.begin(), iv.end(), s.iv.begin());
    return s;
}

constexpr const char* kOtherKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

class SaveCipherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv(SaveCipherSettings::kKeyVariable);
        SaveCipherSettings::Reset();
    }
    void TearDown() override {
        ::unsetenv(SaveCipherSettings::kKeyVariable);
        SaveCipherSettings::Reset();
    }
    testing::ScratchFolder scratch;  // turns the log on
};

TEST_F(SaveCipherTest, RoundTripsAndSizes) {
    struct Case {
        std::string text;
        std::size_t base64Length;
    };
    const std::vector<Case> cases = {
        {"", 24},  // one block of padding only
        {"a", 24},
        {"0123456789abcde", 24},   // 15 bytes: one byte of padding
        {"0123456789abcdef", 44},  // 16 bytes: a whole block of padding is added
        {"Zoë — 東京 🎵", 44},      // 21 UTF-8 bytes
        {"{\"coins\":12,\"levels\":[1,2,3]}", 44},
        {std::string(10000, 'x'), (10000 / 16 + 1) * 16 / 3 * 4 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 32));
        std::optional<std::string> enc = SaveCipher::Encrypt(c.text);
        ASSERT_TRUE(enc);
        EXPECT_EQ(enc->size(), c.base64Length);
        EXPECT_EQ(enc->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(SaveCipher::Encrypt(c.text), enc);  // the fixed IV makes it repeatable
        EXPECT_EQ(SaveCipher::Decrypt(*enc), c.text);
    }
}

// Pins the algorithm to standard AES-256-CBC with PKCS#7: the published CBC-AES256 vector, followed
// by one block of padding.
TEST_F(SaveCipherTest, MatchesStandardAes256CbcVector) {
    SaveCipherSettings::Set(MakeSettings("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                                         "000102030405060708090a0b0c0d0e0f"));
    const std::string plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string expected = FromHex(
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"
        "3f461796d6b0d6b2e0c2a72b4d80e644");
    std::optional<std::string> enc = SaveCipher::Encrypt(plain);
    ASSERT_TRUE(enc);
    EXPECT_EQ(Base64::Decode(*enc), expected);
}

// Files already written with the built-in pair must keep reading: this breaks if it is ever changed.
TEST_F(SaveCipherTest, BuiltInPairStillReadsExistingSaves) {
    EXPECT_EQ(SaveCipher::Decrypt("VgfSKpCeS3RqR3zKByZ1fs56t1e6BraGy2xmfvsbang="),
              "{\"coins\":12,\"name\":\"Zoë\"}");
}

TEST_F(SaveCipherTest, DamagedOrForeignTextGivesNone) {
    const std::string text = "{\"coins\":12}";
    const std::string good = *SaveCipher::Encrypt(text);
    const std::vector<std::string> bad = {
        "",  // no block at all
        "not base64!",
        "AAAA AAAA",         // blanks are not skipped
        good + "\n",         // nothing may follow
        good.substr(0, 20),  // not a whole number of blocks
        "====",
    };
    for (const std::string& b : bad) {
        SCOPED_TRACE(b);
        std::optional<std::string> out;
        EXPECT_NO_THROW(out = SaveCipher::Decrypt(b));
        EXPECT_FALSE(out);
    }
    // Every single-character change in the last block gives none or another text, never the original.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = good.size() - 24; i < good.size(); ++i) {
        if (good[i] == '=') continue;
        for (char c : alphabet) {
            if (c == good[i]) continue;
            std::string damaged = good;
            damaged[i] = c;
            std::optional<std::string> out;
            EXPECT_NO_THROW(out = SaveCipher::Decrypt(damaged));
            EXPECT_NE(out, std::optional<std::string>(text)) << "position " << i << " char " << c;
        }
    }
}

TEST_F(SaveCipherTest, DecryptionFailureIsLoggedAsException) {
    LogCapture log;
    EXPECT_FALSE(SaveCipher::Decrypt("AAAAAAAAAAAAAAAAAAAAAA=="));  // 16 bytes that do not unpad
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

TEST_F(SaveCipherTest, InvalidUtf8PlaintextComesBackReplaced) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ok\xFF", "ok" + fffd},                                  // never a lead byte
        {"ok\xC3", "ok" + fffd},                                  // cut short at the end
        {"\xC3(", fffd + "("},                                    // cut short by an ASCII byte
        {"\xED\xA0\x80", fffd + fffd + fffd},                     // a surrogate
        {"\xE0\x80\xAF", fffd + fffd + fffd},                     // an overlong form
        {"\xF0\x9F\x8E\xB5\xF0\x9F", "\xF0\x9F\x8E\xB5" + fffd},  // a whole emoji, then half of one
    };
    for (const auto& [in, out] : cases) {
        std::optional<std::string> enc = SaveCipher::Encrypt(in);
        ASSERT_TRUE(enc);
        EXPECT_EQ(SaveCipher::Decrypt(*enc), out);
    }
}

TEST_F(SaveCipherTest, ParseKeyAcceptsOnly64HexCharacters) {
    EXPECT_TRUE(SaveCipherSettings::ParseKey(kOtherKeyHex));
    EXPECT_TRUE(SaveCipherSettings::ParseKey(std::string(64, 'F')));
    EXPECT_FALSE(SaveCipherSettings::ParseKey(std::string(63, 'a')));
    EXPECT_FALSE(SaveCipherSettings::ParseKey(std::string(65, 'a')));
    EXPECT_FALSE(SaveCipherSettings::ParseKey(std::string(63, 'a') + "g"));
    EXPECT_FALSE(SaveCipherSettings::ParseKey(""));
    auto key = SaveCipherSettings::ParseKey(kOtherKeyHex);
    EXPECT_EQ((*key)[0], 0x00);
    EXPECT_EQ((*key)[31], 0x1f);
}

TEST_F(SaveCipherTest, KeyFromEnvironmentReplacesBuiltInKeyButNotIv) {
    const std::string text = "{\"coins\":3}";
    const std::string builtIn = *SaveCipher::Encrypt(text);

    ::setenv(SaveCipherSettings::kKeyVariable, kOtherKeyHex, 1);
    SaveCipherSettings::Reset();
    std::optional<std::string> fromEnv = SaveCipher::Encrypt(text);
    ASSERT_TRUE(fromEnv);
    EXPECT_NE(*fromEnv, builtIn);
    EXPECT_EQ(SaveCipher::Decrypt(*fromEnv), text);
    EXPECT_NE(SaveCipher::Decrypt(builtIn), std::optional<std::string>(text));

    // Same key through the setter, with the built-in IV: the same bytes.
    SaveCipherSettings manual = SaveCipherSettings::Default();
    manual.key = *SaveCipherSettings::ParseKey(kOtherKeyHex);
    SaveCipherSettings::Set(manual);
    EXPECT_EQ(SaveCipher::Encrypt(text), fromEnv);
}

TEST_F(SaveCipherTest, MalformedKeyVariableStopsTheCipherAndIsNeverEchoed) {
    const std::string secretish = std::string(kOtherKeyHex).substr(0, 63);
    ::setenv(SaveCipherSettings::kKeyVariable, secretish.c_str(), 1);
    SaveCipherSettings::Reset();
    LogCapture log;
    EXPECT_FALSE(SaveCipher::Encrypt("text"));
    EXPECT_FALSE(SaveCipher::Decrypt("VgfSKpCeS3RqR3zKByZ1fs56t1e6BraGy2xmfvsbang="));
    EXPECT_TRUE(log.Contains(LogType::Error, SaveCipherSettings::kKeyVariable));
    for (const LogCapture::Entry& e : log.entries())
        EXPECT_EQ(e.text.find(secretish.substr(0, 16)), std::string::npos);
}

// The writer thread and the main thread use the cipher at once.
TEST_F(SaveCipherTest, ConcurrentCallsAreIndependent) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                std::string text = "thread " + std::to_string(t) + " round " + std::to_string(i);
                std::optional<std::string> enc = SaveCipher::Encrypt(text);
                if (!enc || SaveCipher::Decrypt(*enc) != text) ++failures[t];
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quorvel
