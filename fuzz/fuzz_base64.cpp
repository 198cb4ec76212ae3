// Base64: decoding any text, and encoding then decoding gives the text back.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/base64.h"
#include "base/text/ftypesstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The string type holds texts: the input up to its first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string cut = text.substr(0, text.find('\0'));

    FTypes::String decoded;
    decoded.assignCString(cut.c_str());
    base64Decode(decoded);

    FTypes::String roundTrip;
    roundTrip.assignCString(cut.c_str());
    if (base64Encode(roundTrip))
    {
        if (!base64Decode(roundTrip) || std::string(roundTrip.text() ? roundTrip.text() : "") != cut)
            std::abort();
    }
    return 0;
}
