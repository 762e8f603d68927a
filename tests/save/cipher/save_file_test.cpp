// Enciphered save files: the exact byte form, reading back, and refusing to write what cannot be read.
#include "save/cipher/save_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log/debug.h"
#include "save/cipher/save_cipher.h"
#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

// Checks SaveFile through real files in a scratch folder, comparing their raw bytes with what
// SaveCipher gives for the same text. Bytes and Put go around SaveFile in binary mode, so a test
// can see or plant an exact file. The cipher settings are shared by the whole process, so the
// fixture resets them around each test.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// caller reads them.
void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override { SaveCipherSettings::Reset(); }
    // The variable goes before the reset; otherwise the next use could pick up a malformed key
    // left by a test.
    void TearDown() override {
        ::unsetenv(SaveCipherSettings::kKeyVariable);
        SaveCipherSettings::Reset();
    }
    testing::ScratchFolder scratch;
    // Built from scratch, so it must stay declared after it: members are initialised in
    // declaration order.
    std::string path = (scratch.persistent / "save.dat").string();
};

TEST_F(SaveFileTest, FileIsBomThenOneLineOfBase64AndReadsBack) {
    // Long enough that a line-wrapping encoder would break it.
    std::string text = "{\"name\":\"Zoë\",\"levels\":[" + std::string(200, '1') + "]}";
    ASSERT_TRUE(SaveFile::WriteEncrypted(path, text));
    const std::string bytes = Bytes(path);
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::string body = bytes.substr(3);
    EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Comparing two separate encryptions works because the key and IV are fixed, which makes the
    // output repeatable.
    EXPECT_EQ(body, SaveCipher::Encrypt(text));
    EXPECT_EQ(SaveFile::ReadDecrypted(path), text);
}

TEST_F(SaveFileTest, ReadsWithoutBomAndRejectsMissingOrDamagedFiles) {
    Put(path, *SaveCipher::Encrypt("plain"));
    EXPECT_EQ(SaveFile::ReadDecrypted(path), "plain");

    EXPECT_FALSE(SaveFile::ReadDecrypted((scratch.persistent / "missing.dat").string()));
    // The mark is valid but the blanks after it are not Base64, so decoding fails.
    Put(path, "\xEF\xBB\xBFgarbage that is not a save");
    EXPECT_FALSE(SaveFile::ReadDecrypted(path));
}

TEST_F(SaveFileTest, NothingIsWrittenWhenTheTextCannotBeEnciphered) {
    ASSERT_TRUE(SaveFile::WriteEncrypted(path, "{\"coins\":5}"));
    const std::string before = Bytes(path);

    ::setenv(SaveCipherSettings::kKeyVariable, "not a key", 1);
    // Without this reset the settings already loaded could stay in use and the bad key would go
    // unnoticed.
    SaveCipherSettings::Reset();
    LogCapture log;
    EXPECT_FALSE(SaveFile::WriteEncrypted(path, "{\"coins\":6}"));
    EXPECT_EQ(Bytes(path), before);  // the old save is whole, not emptied
    const std::string fresh = (scratch.persistent / "fresh.dat").string();
    EXPECT_FALSE(SaveFile::WriteEncrypted(fresh, "{}"));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_TRUE(log.Contains(LogType::Error, "not written"));
    // No temporary file left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.persistent), {}), 1);
}

TEST_F(SaveFileTest, WriteIntoMissingFolderFailsWithoutThrowing) {
    EXPECT_FALSE(SaveFile::WriteEncrypted((scratch.persistent / "no" / "such" / "save.dat").string(), "{}"));
}

}  // namespace
}  // namespace quorvel
