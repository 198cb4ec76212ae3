#pragma once
// ITranslator: the translator as components reach it through the host
// classes. Texts are in the program encoding; results are 0 for success.

#include <cstdint>

#include "base/object/funknown.h"

class ITranslator : public FUnknown
{
public:
    // Reads a translation text into the translator (languages it declares
    // are not added); *result, when given, becomes 0. 0 when the text
    // parsed, 1 when it did not.
    virtual int32_t loadTranslations(const char* text, int32_t length, int32_t* result) = 0;
    virtual int32_t getVersion() = 0;
    // The current language code with its terminator (3 bytes); nothing for a
    // null buffer. 0.
    virtual int32_t copyLanguageCode(char* buffer) = 0;
    // The translation of key into buffer, at most size - 1 bytes and a
    // terminator: 0; 2 for a null key or buffer or a size of 0, nothing
    // written.
    virtual int32_t translate(const char* key, char* buffer, int32_t size) = 0;

    // The translator answers to both identifiers.
    static const FUID iid;
    static const FUID alternateIid;

protected:
    ~ITranslator() = default;
};
