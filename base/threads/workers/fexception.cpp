/*
 * Copies at most 254 bytes of the given text into the object and puts a zero after them.
 */
#include "base/threads/workers/fexception.h"

#include <cstring>

FException::FException(int32_t code, const char* text) : code(code)
{
    const size_t length = text ? strnlen(text, kTextCapacity - 1) : 0;
    if (length > 0)
        std::memcpy(this->text, text, length);
    this->text[length] = 0;
}
