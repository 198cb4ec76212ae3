/*
 * Checks how FFileError turns an error number into a result code and into a text for the user.
 * Each case walks a table and prints the number on a mismatch, so one run shows all wrong rows.
 * The system's errors are given by their symbolic names, since their values differ between
 * platforms, while the negative numbers are written out.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/filesystem/ffileerror.h"

namespace
{

// Numbers without a code of their own end in -2000. EROFS and -44 are among them, although
// getErrorText has a text for both, so the two functions do not group errors alike.
TEST(FileErrors, SystemNumbersMapBySymbolicName)
{
    struct
    {
        int32_t number;
        int32_t code;
    } cases[] = {
        {0, 0},
        {EPERM, -2006},
        {EACCES, -2006},
        {ENOENT, -2002},
        {EIO, -2001},
        {ENOSPC, -2004},
        {ENAMETOOLONG, -2003},
        {EINVAL, -2000},
        {EROFS, -2000},
        {-44, -2000},
        // 63 is the Mac's ENAMETOOLONG; here it is whatever Linux calls it.
        {63, ENAMETOOLONG == 63 ? -2003 : -2000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FFileError::mapErrorNumber(c.number), c.code) << c.number;
}

TEST(FileErrors, TextsByResultCodeAndErrorNumber)
{
    const std::string notAllowed = "This operation is not allowed.";
    struct
    {
        int32_t error;
        std::string text;
    } cases[] = {
        {0, "No error occurred."},
        {-39, "No error occurred."},
        {-36, "A reading/writing error occurred. This disk is not working normaly."},
        {-38, "A reading/writing error occurred. This disk is not working normaly."},
        {EIO, "A reading/writing error occurred. This disk is not working normaly."},
        {-43, "The file/folder could not be found at this location."},
        {-35, "The file/folder could not be found at this location."},
        {ENOENT, "The file/folder could not be found at this location."},
        {ENAMETOOLONG, "This name is too long."},
        {-34, "This disk is full."},
        {-33, "This disk is full."},
        {ENOSPC, "This disk is full."},
        {-44, "This disk is read only."},
        {EROFS, "This disk is read only."},
        {-61, notAllowed},
        {-54, notAllowed},
        {-46, notAllowed},
        {-45, notAllowed},
        {EPERM, notAllowed},
        {EACCES, notAllowed},
    };
    for (const auto& c : cases)
    {
        // Starts with "old" to show that the text is replaced and not appended to.
        FTypes::String text("old");
        FFileError::getErrorText(c.error, text);
        EXPECT_EQ(std::string(text.text()), c.text) << c.error;
    }
}

TEST(FileErrors, UnknownErrorsCarryTheSystemMessage)
{
    // -50 shows that a negative number without a text of its own is handed to the system as well.
    for (int32_t error : {EINVAL, EBADF, -50})
    {
        char buffer[256] = {};
        // This is the GNU form, which returns the message and may leave the buffer unused, so the
        // result has to be read and not the buffer.
        const char* message = strerror_r(error, buffer, sizeof buffer);
        FTypes::String text;
        FFileError::getErrorText(error, text);
        EXPECT_EQ(std::string(text.text()),
                  std::string("An unexpected error occurred. The system's description is: ") + message)
            << error;
    }
}

}  // namespace
