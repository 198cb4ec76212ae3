/*
 * Keeps a program's name and parameter table in fixed-size storage and moves them in and out as
 * text or bytes. The table is sized once at construction, and every later loop and index check
 * runs against parameterCount, which stays 0 when no table exists. Text that enters a field is cut
 * and terminated by one helper.
 */
#include "engine/voices/vstprogram.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "plugin/memory/countedallocators.h"
#include "plugin/streams/vstfilestream.h"

namespace
{

// capacity must be at least 1, as one byte is kept for the terminator: a 12-byte field takes 11
// characters.
void copyText(char* target, size_t capacity, const char* text)
{
    if (text == nullptr)
    {
        target[0] = 0;
        return;
    }
    const size_t length = strnlen(text, capacity - 1);
    std::memcpy(target, text, length);
    target[length] = 0;
}

bool writeText(VstFileStream* stream, const char* text)
{
    const int64_t length = int64_t(std::strlen(text));
    return stream->write(text, length) == length;
}

}  // namespace

VstProgram::VstProgram(int count)
{
    if (count <= 0)
        return;
    void* block = countedNew(sizeof(VstProgramParameter) * size_t(count));
    if (block == nullptr)
        return;
    parameters = new (block) VstProgramParameter[size_t(count)];
    parameterCount = count;
}

VstProgram::~VstProgram()
{
    // The entries have no destructors to run, so handing back the raw block is enough.
    countedDelete(parameters);
}

char* VstProgram::getName()
{
    return name;
}

void VstProgram::setParameter(int index, float value, const char* text1, const char* text2)
{
    if (index < 0 || index >= parameterCount)
        return;
    VstProgramParameter& entry = parameters[index];
    entry.value = value;
    entry.index = index;
    copyText(entry.text2, sizeof entry.text2, text1);
    copyText(entry.text1, sizeof entry.text1, text2);
}

bool VstProgram::writeAsSource(VstFileStream* stream)
{
    if (stream == nullptr)
        return false;
    // A failed write does not stop the output; it only makes the final result false.
    bool written = writeText(stream, "  {");
    for (int32_t i = 0; i < parameterCount; ++i)
    {
        if (i % 8 == 0)
            written = writeText(stream, "\n    ") && written;
        // The longest float prints 39 digits before the point, so with sign, decimals and suffix
        // it fits in 64 bytes.
        char number[64];
        std::snprintf(number, sizeof number, " %1.8ff,", double(parameters[i].value));
        written = writeText(stream, number) && written;
    }
    return writeText(stream, "\n  },\n") && written;
}

bool VstProgram::readFromRecord(const void* record, int64_t size)
{
    // Three parameters need 48 + 3 * 4 = 60 bytes.
    const int64_t needed = kRecordValuesOffset + int64_t(sizeof(float)) * parameterCount;
    if (record == nullptr || size < needed)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(record);
    // The name field ends where the values begin.
    char text[kRecordValuesOffset + 1];
    std::memcpy(text, bytes, size_t(kRecordValuesOffset));
    text[kRecordValuesOffset] = 0;
    copyText(name, sizeof name, text);
    for (int32_t i = 0; i < parameterCount; ++i)
        std::memcpy(&parameters[i].value, bytes + kRecordValuesOffset + int64_t(sizeof(float)) * i, sizeof(float));
    return true;
}
