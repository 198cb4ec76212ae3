/*
 * Turns the platform clipboard's std::string and length interface into the engine's C strings,
 * settling null, empty and failure cases before the caller sees a result.
 */
#include "plugin/system/clipboardtext.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/system/platformclipboard.h"

int32_t getClipboardTextSize()
{
    return int32_t(PlatformClipboard::getTextSize());
}

void clearClipboard()
{
    PlatformClipboard::clear();
}

int32_t getClipboardText(char*& text)
{
    text = nullptr;
    std::string content;
    if (!PlatformClipboard::getText(content) || content.empty())
        return 0;
    // One byte more than the text for the terminator; when the allocation fails, text stays null
    // and 0 is returned.
    char* buffer = new (std::nothrow) char[content.size() + 1];
    if (!buffer)
        return 0;
    std::memcpy(buffer, content.data(), content.size());
    buffer[content.size()] = '\0';
    text = buffer;
    return int32_t(content.size());
}

bool setClipboardText(const char* text)
{
    if (!text || !text[0])
        return false;
    PlatformClipboard::clear();
    return PlatformClipboard::putText(text, std::strlen(text));
}
