// Secrets in owner-only files of the preferences folder.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/platformfolders.h"
#include "platform/files/platformsecrets.h"

namespace
{

namespace fs = std::filesystem;

// Each test gets its own new folder, which an override makes the preferences folder, so the user's
// real secrets are not touched.
class PlatformSecretsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orv_secrets_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the real
        // name is known only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, folder.c_str());
    }
    void TearDown() override
    {
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        // With an error code remove_all does not throw, so a failed cleanup cannot fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The mode is set after writing: the umask could take bits away at creation, and an ordinary
    // user cannot open a 0400 file for writing.
    void write(const std::string& name, const std::string& content, mode_t mode)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    std::string folder;
};

TEST_F(PlatformSecretsTest, OnlyAnOwnerOnlyRegularFileOfBoundedSizeIsRead)
{
    struct Case
    {
        const char* name;
        std::string content;
        mode_t mode;
        bool read;
        std::string secret;
    };
    // At most one line end is removed, either LF or CR LF. The size limit is inclusive, and a
    // single permission bit for group or others is enough for a refusal.
    const Case cases[] = {
        {"0600, line feed", "secret\n", 0600, true, "secret"},
        {"0400, CR LF", "pw\r\n", 0400, true, "pw"},
        {"only the last line end goes", "a\n\n", 0600, true, "a\n"},
        {"empty", "", 0600, true, ""},
        {"largest", std::string(PlatformSecrets::kMaxSecretBytes, 'x'), 0600, true,
         std::string(PlatformSecrets::kMaxSecretBytes, 'x')},
        {"too large", std::string(PlatformSecrets::kMaxSecretBytes + 1, 'x'), 0600, false, ""},
        {"readable by others", "secret\n", 0644, false, ""},
        {"writable by the group", "secret\n", 0620, false, ""},
        {"executable by others", "secret\n", 0601, false, ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        write("Secret", test.content, test.mode);
        // The old text shows that a refused read empties the result too.
        std::string out = "left over";
        EXPECT_EQ(PlatformSecrets::read("Secret", out), test.read);
        EXPECT_EQ(out, test.secret);
        ::unlink((folder + "/Secret").c_str());
    }
}

TEST_F(PlatformSecretsTest, LinksFoldersMissingFilesAndPathNamesAreRefused)
{
    write("Target", "secret", 0600);
    // Target itself can be read, so the refusal of Link must come from its being a link.
    ASSERT_EQ(::symlink((folder + "/Target").c_str(), (folder + "/Link").c_str()), 0);
    ASSERT_TRUE(fs::create_directory(folder + "/Folder"));
    ::chmod((folder + "/Folder").c_str(), 0700);

    std::string out;
    EXPECT_TRUE(PlatformSecrets::read("Target", out));
    for (const char* name : {"Link", "Folder", "Missing", "../Target", "", ".", ".."})
    {
        SCOPED_TRACE(name);
        out = "left over";
        EXPECT_FALSE(PlatformSecrets::read(name, out));
        EXPECT_EQ(out, "");
    }
    EXPECT_FALSE(PlatformSecrets::read(nullptr, out));

    // Without a preferences folder there is nowhere to look.
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, "");
    // Target was readable a moment ago; only the empty override has changed.
    EXPECT_FALSE(PlatformSecrets::read("Target", out));
}

TEST_F(PlatformSecretsTest, WipeZeroesAndEmpties)
{
    std::string text = "password";
    // Taken before the wipe, so that the old bytes can be looked at after the string has become
    // empty.
    const char* bytes = text.data();
    PlatformSecrets::wipe(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string(bytes, 8), std::string(8, '\0'));
}

}  // namespace
