#pragma once
// AudioEffect: the base of an effect written to the VST 2 standard. The effect
// embeds the standard's effect record, through which a host drives it by
// request codes (dispatch, codes 0 to 24 here), and asks its host through the
// host callback. Without a callback every host request gives its default: 1
// for the host version, true for the connection tests, 0, false or null
// otherwise; a callback that answers 0 to everything gives the same.
//
// The processing operations and entries run on the audio thread, everything
// else on the owner's thread. Nothing here locks.

#include <cstdint>

#include "effects/vst/audioeffectrecord.h"

class AudioEffectEditor;

class AudioEffect
{
public:
    // Fills the record: 'VstP', the entries, the counts, one input and two
    // outputs, replace processing (flags 0x10), ratio 1, the effect itself as
    // the object, unique id 'NoEf' and version 1; everything else 0.
    AudioEffect(AudioEffectHostCallback hostCallback, int32_t programCount, int32_t parameterCount);
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Deletes an attached editor.
    virtual ~AudioEffect();

    // The request handler; the answer is 0 unless a request has one.
    virtual intptr_t dispatch(int32_t code, int32_t index, intptr_t value, void* pointer, float floatValue);

    virtual void open();
    virtual void close();
    virtual void suspend();
    virtual void resume();

    virtual void setSampleRate(float rate);
    virtual void setBlockSize(int32_t size);

    // Writes the output over the output buffers.
    virtual void processReplace(float** inputs, float** outputs, int32_t frames) = 0;
    virtual void processReplaceDouble(double** inputs, double** outputs, int32_t frames);

    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    // setParameter, then tells the host (request 0).
    virtual void setParameterAndNotify(int32_t index, float value);

    virtual int32_t getProgram();
    virtual void setProgram(int32_t program);
    virtual void setProgramName(const char* name);
    virtual void getProgramName(char* name);

    virtual void getParameterUnit(int32_t index, char* text);
    virtual void getParameterText(int32_t index, char* text);
    virtual void getParameterName(int32_t index, char* text);

    // The effect's state as one block: points data at it and returns its size.
    virtual int32_t getStateBlock(void** data, bool programOnly);
    virtual int32_t setStateBlock(void* data, int32_t size, bool programOnly);

    virtual void setUniqueId(int32_t id);
    virtual void setInputCount(int32_t count);
    virtual void setOutputCount(int32_t count);
    virtual void setReplaceCapable(bool state);
    virtual void setDoubleCapable(bool state);
    virtual void setStateIsBlock(bool state);
    virtual void setInitialDelay(int32_t frames);

    virtual AudioEffectEditor* getEditor();
    virtual AudioEffectRecord* getEffectRecord();
    virtual float getSampleRate();
    virtual int32_t getBlockSize();

    // Request 1; its answer when not 0, else 1.
    virtual int32_t getHostVersion();
    // Request 2.
    virtual int32_t getHostCurrentId();
    // Request 3.
    virtual void hostIdle();

    // Text formatters: each writes at most maximum characters into a buffer of
    // at least maximum + 1 bytes and always sets byte maximum to 0.
    // 20 log10(gain) as formatFloat, "-oo" for a gain of 0 or below.
    virtual void formatDecibels(float gain, char* text, int32_t maximum);
    // The sample rate divided by samples (0 for 0 samples) as formatFloat.
    virtual void formatHertz(float samples, char* text, int32_t maximum);
    // Samples in milliseconds at the sample rate, as formatFloat.
    virtual void formatMilliseconds(float samples, char* text, int32_t maximum);
    // Eight characters: sign, integer digits, point and as many fraction
    // digits as fit ("0.500000", "-2.50000"); "Huge!" for what does not fit
    // and for a value that is not a number.
    virtual void formatFloat(float value, char* text, int32_t maximum);
    // Decimal digits with a leading "-" for a negative value; "Huge!" above
    // 99999999 and below -999999999.
    virtual void formatInteger(int32_t value, char* text, int32_t maximum);

    virtual void processAccumulate(float** inputs, float** outputs, int32_t frames);
    virtual float getMeterLevel();
    virtual void setHasMeter(bool state);
    virtual void setHasClipIndicator(bool state);
    virtual void setMonoCapable(bool state);
    virtual void setRealtimeQualities(int32_t qualities);
    virtual void setOfflineQualities(int32_t qualities);
    // Request 4 with value 0 (input) or 1 (output): true when the answer is 0.
    virtual bool isInputConnected(int32_t index);
    virtual bool isOutputConnected(int32_t index);

    // Attaches an editor, which the effect then owns, and sets flag 0x1; null
    // detaches (the caller takes the old editor back) and clears it.
    void setEditor(AudioEffectEditor* newEditor);

    // The record's entries: each finds the effect through the record's object
    // field. Request 1 (close) runs the handler, then deletes the effect and
    // answers 1.
    static intptr_t dispatchEntry(AudioEffectRecord* record, int32_t code, int32_t index, intptr_t value, void* pointer,
                                  float floatValue);
    static void processAccumulateEntry(AudioEffectRecord* record, float** inputs, float** outputs, int32_t frames);
    static void processReplaceEntry(AudioEffectRecord* record, float** inputs, float** outputs, int32_t frames);
    static void processReplaceDoubleEntry(AudioEffectRecord* record, double** inputs, double** outputs, int32_t frames);
    static void setParameterEntry(AudioEffectRecord* record, int32_t index, float value);
    static float getParameterEntry(AudioEffectRecord* record, int32_t index);

protected:
    // The host's answer to a request; 0 without a host callback.
    intptr_t callHost(int32_t code, int32_t index = 0, intptr_t value = 0, void* pointer = nullptr,
                      float floatValue = 0.0f);
    // Sets or clears a flag bit of the record.
    void setFlag(int32_t flag, bool state);

    AudioEffectHostCallback hostCallback;
    AudioEffectEditor* editor;
    float sampleRate;   // Hz
    int32_t blockSize;  // frames
    int32_t programCount;
    int32_t parameterCount;
    int32_t currentProgram;
    AudioEffectRecord effectRecord;
};
