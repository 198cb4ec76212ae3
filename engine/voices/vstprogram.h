#pragma once
// A small program object of the plug-in layer: a name and a table of
// parameters that can print its values as source text.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class VstFileStream;

struct VstProgramParameter
{
    float value = 0.0f;
    int32_t index = 0;
    char text1[12] = {};
    char text2[12] = {};
};

class VstProgram : public VstPlugObject
{
public:
    static constexpr int32_t kNameSize = 48;
    // Offset of the first parameter value in a program record.
    static constexpr int64_t kRecordValuesOffset = 48;

    // A negative count is taken as 0; parameterCount is 0 when the table
    // could not be allocated.
    explicit VstProgram(int parameterCount);
    ~VstProgram() override;

    virtual char* getName();
    // Ignored for an index outside the table. text1 goes to the entry's
    // second text field and text2 to its first; both are cut to fit.
    virtual void setParameter(int index, float value, const char* text1, const char* text2);
    // The values as a braced initialiser, eight to a line. False when a
    // write failed.
    virtual bool writeAsSource(VstFileStream* stream);
    // Takes the name from the start of the record and one float value per
    // parameter from 48 bytes into it. False, with nothing changed, when
    // the record (size bytes) is too short.
    virtual bool readFromRecord(const void* record, int64_t size);

    VstProgramParameter* parameters = nullptr;
    int32_t parameterCount = 0;
    char name[kNameSize] = {};
};
