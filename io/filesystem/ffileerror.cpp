/*
 * Handles error numbers in two separate ways: mapErrorNumber turns a system number into a program
 * code, and getErrorText finds a sentence for a Mac OS code or a system number and translates it.
 * The two do not chain: getErrorText looks up the original number, not a code that mapErrorNumber
 * made.
 */
#include "io/filesystem/ffileerror.h"

#include <cerrno>
#include <cstring>

#include "base/text/ulanguageinfo.h"

namespace
{

UTranslatableText kNoErrorText = {"No error occurred."};
UTranslatableText kIOErrorText = {"A reading/writing error occurred. This disk is not working normaly."};
UTranslatableText kNotFoundText = {"The file/folder could not be found at this location."};
UTranslatableText kNameTooLongText = {"This name is too long."};
UTranslatableText kDiskFullText = {"This disk is full."};
UTranslatableText kReadOnlyText = {"This disk is read only."};
UTranslatableText kNotAllowedText = {"This operation is not allowed."};
UTranslatableText kUnexpectedText = {"An unexpected error occurred. The system's description is: "};

// Mac OS file manager result codes.
enum : int32_t
{
    kMacDirectoryFull = -33,
    kMacDiskFull = -34,
    kMacNoSuchVolume = -35,
    kMacIOError = -36,
    kMacFileNotOpen = -38,
    kMacEndOfFile = -39,
    kMacFileNotFound = -43,
    kMacWriteProtected = -44,
    kMacFileLocked = -45,
    kMacVolumeLocked = -46,
    kMacPermission = -54,
    kMacWritePermission = -61,
};

UTranslatableText* findText(int32_t error)
{
    // Both numberings fit in one switch because the Mac OS codes are negative and the errno
    // constants positive.
    switch (error)
    {
        case 0:
        // Reaching the end of a file is not treated as a failure.
        case kMacEndOfFile:
            return &kNoErrorText;
        case kMacIOError:
        case kMacFileNotOpen:
        case EIO:
            return &kIOErrorText;
        case kMacFileNotFound:
        case kMacNoSuchVolume:
        case ENOENT:
            return &kNotFoundText;
        case ENAMETOOLONG:
            return &kNameTooLongText;
        case kMacDiskFull:
        case kMacDirectoryFull:
        case ENOSPC:
            return &kDiskFullText;
        case kMacWriteProtected:
        case EROFS:
            return &kReadOnlyText;
        case kMacWritePermission:
        case kMacPermission:
        case kMacVolumeLocked:
        case kMacFileLocked:
        case EPERM:
        case EACCES:
            return &kNotAllowedText;
        default:
            // Null makes getErrorText fall back on the system's own message.
            return nullptr;
    }
}

// The system's message for an error number, whichever strerror_r the C
// library offers (the GNU one returns the text, the POSIX one fills buffer).
[[maybe_unused]] const char* messageOf(int result, const char* buffer)
{
    // The POSIX form returns 0 once it has filled the buffer; any other result gives an empty
    // description.
    return result == 0 ? buffer : "";
}
// The return type of strerror_r selects the overload at compile time. The other one is then never
// called, hence the attribute on both.
[[maybe_unused]] const char* messageOf(const char* result, const char*)
{
    return result ? result : "";
}

}  // namespace

int32_t FFileError::mapErrorNumber(int32_t errorNumber)
{
    switch (errorNumber)
    {
        case 0:
            return kNoError;
        case EPERM:
        case EACCES:
            return kNotPermitted;
        case ENOENT:
            return kNotFound;
        case EIO:
            return kIOError;
        case ENOSPC:
            return kDiskFull;
        case ENAMETOOLONG:
            return kNameTooLong;
        // EROFS also ends here: findText has a text for it, but there is no separate code.
        default:
            return kUnknown;
    }
}

void FFileError::getErrorText(int32_t error, FTypes::String& text)
{
    if (UTranslatableText* record = findText(error))
    {
        text.assignCString(getTranslatedText(*record));
        return;
    }
    char buffer[256] = {};
    text.assignCString(getTranslatedText(kUnexpectedText));
    // The system's message follows the translated sentence as it is, without going through
    // getTranslatedText.
    text.appendCString(messageOf(strerror_r(error, buffer, sizeof buffer), buffer));
}
