#pragma once
// A small effect on the effect base for its tests: id 'OrTE', plug-in
// version 7, two programs ("First", "Second") of three parameters, each
// value made from its program and index so that every one differs. It logs
// the stored values it is told about, writes a fixed four-byte bank chunk,
// keeps what readBank is given, and routes automated values straight back
// into setParameter, as the host does.

#include <cstdint>
#include <string>
#include <vector>

#include "base/streams/fstream.h"
#include "platform/audiounit/audiounittypes.h"
#include "plugin/effectbase/vstaudioeffect.h"

namespace effecttest
{

inline constexpr VSTParameterDescription kParameterTable[3] = {
    {0, "Gain", "dB"},
    {0, "Mix", "%"},
    {0, "Tone", ""},
};

inline constexpr VSTEffectDescription kTabledEffect = {
    2, 3, "Test Product", "Orvelune Tests", "A test effect", 0x00020003, kParameterTable,
};

inline constexpr VSTEffectDescription kPlainEffect = {
    2, 3, "Plain Product", "Plain Vendor", "Plain text", 0x00010000, nullptr,
};

class TestEffect : public VSTAudioEffect
{
public:
    static constexpr int32_t kUniqueId = int32_t(fourCharCode("OrTE"));
    static constexpr int32_t kPlugInVersion = 7;

    explicit TestEffect(const VSTEffectDescription& description = kTabledEffect) : VSTAudioEffect(nullptr, description)
    {
        setUniqueId(kUniqueId);
        version = kPlugInVersion;
    }

    // The value program p starts with at index i.
    static float initial(int32_t program, int32_t index) { return 0.1f * float(program + 1) + 0.01f * float(index); }

    struct Change
    {
        int32_t program;
        int32_t index;
        float value;
    };

    void buildParameterSets() override
    {
        for (const char* name : {"First", "Second"})
        {
            const int32_t program = addParameterSet(name);
            for (int32_t index = 0; index < numParams; ++index)
                setSetValue(program, index, initial(program, index));
        }
    }
    void parameterChanged(int32_t program, int32_t index, float value) override
    {
        changes.push_back({program, index, value});
    }
    void setParameterAutomated(int32_t index, float value) override
    {
        ++automatedCalls;
        setParameter(index, value);
    }
    int32_t writeBank(FStream& stream) override { return stream.writeInt32(0x01020304) ? 4 : 0; }
    int32_t readBank(FStream& stream) override
    {
        ++readBankCalls;
        bankBytes.clear();
        char byte = 0;
        while (stream.read(&byte, 1) == 1)
            bankBytes.push_back(byte);
        return int32_t(bankBytes.size());
    }

    // Every value of every program, then the current program, read through
    // the plug-in interface; the current program is put back.
    std::vector<float> snapshot()
    {
        const int32_t current = getProgram();
        std::vector<float> values;
        for (int32_t program = 0; program < getProgramSetCount(); ++program)
        {
            setProgram(program);
            for (int32_t index = 0; index < numParams; ++index)
                values.push_back(getParameter(index));
        }
        setProgram(current);
        values.push_back(float(current));
        changes.clear();
        return values;
    }

    std::vector<Change> changes;
    int32_t automatedCalls = 0;
    int32_t readBankCalls = 0;
    std::string bankBytes;
};

}  // namespace effecttest
