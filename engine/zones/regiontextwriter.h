#pragma once
// RegionTextWriter: the bounded appender behind region XML texts (a zone's
// region element, the clipboard's text).

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

// Appends to a 0-terminated text of a fixed capacity; once a piece does not
// fit, nothing more is appended and the writer reports the overflow.
class RegionTextWriter
{
public:
    RegionTextWriter(char* text, size_t room) : buffer(text), capacity(room), length(::strnlen(text, room))
    {
        overflow = length >= capacity;
    }

    static constexpr size_t kLineSize = 1024;

    bool ok() const { return !overflow; }
    size_t size() const { return length; }

    void append(const char* text, size_t count)
    {
        if (overflow || length + count + 1 > capacity)
        {
            overflow = true;
            return;
        }
        std::memcpy(buffer + length, text, count);
        length += count;
        buffer[length] = '\0';
    }
    // A null text is an empty one.
    void append(const char* text)
    {
        if (text)
            append(text, std::strlen(text));
    }

    // One line of at most kLineSize bytes, formatted in the "C"
    // locale.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char scratch[kLineSize];
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(scratch, sizeof scratch, format, arguments);
        va_end(arguments);
        if (written < 0)
            return;
        append(scratch);
    }

    // The text with the characters that would end an attribute or open
    // markup written as references. A null text (a path or name that holds
    // none) is an empty one.
    void escaped(const char* text)
    {
        if (!text)
            return;
        for (const char* c = text; *c; ++c)
        {
            switch (*c)
            {
                case '&':
                    append("&amp;");
                    break;
                case '<':
                    append("&lt;");
                    break;
                case '>':
                    append("&gt;");
                    break;
                case '"':
                    append("&quot;");
                    break;
                default:
                    append(c, 1);
                    break;
            }
        }
    }

private:
    char* buffer;
    size_t capacity;
    size_t length;
    bool overflow = false;
};
