#pragma once
// FFileError: the program's file error codes, mapped from the system's error
// numbers, and the texts shown for an error. The file stream and the native
// file system both report through them.
//
// System error numbers are mapped by their symbolic names, so the mapping is
// right on every platform. Texts are looked up by Mac OS result code (the
// negative numbers stored files and older callers may still carry) and by
// system error number, and translated into the user-interface language.

#include <cstdint>

#include "base/text/ftypesstring.h"

class FFileError
{
public:
    enum Code : int32_t
    {
        kNoError = 0,
        kUnknown = -2000,       // any error without a code of its own
        kIOError = -2001,       // EIO
        kNotFound = -2002,      // ENOENT
        kNameTooLong = -2003,   // ENAMETOOLONG
        kDiskFull = -2004,      // ENOSPC
        kNotPermitted = -2006,  // EPERM, EACCES
    };

    // The file error code of a system error number (0 for 0).
    static int32_t mapErrorNumber(int32_t errorNumber);
    // text = the translated text for a Mac OS result code or a system error
    // number; for one found in neither, the translated "An unexpected error
    // occurred. The system's description is: " followed by the system's
    // message for the number.
    static void getErrorText(int32_t error, FTypes::String& text);
};
