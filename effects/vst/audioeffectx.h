#pragma once
// AudioEffectX: AudioEffect with the standard's extended requests (codes 25 to
// 79; every other code goes to AudioEffect::dispatch), the overridable
// defaults behind them, the requests that ask the host (each with its default
// when there is no host callback) and the channel-arrangement operations.
//
// The standard's other records (time information, events, pin and parameter
// information, offline tasks and files, windows, file selectors, MIDI program
// and key names, variable processing) are passed through as opaque pointers.

#include <cstdint>

#include "effects/vst/audioeffect.h"
#include "effects/vst/audioeffectarrangement.h"

struct AudioEffectAudioFile;
struct AudioEffectEventList;
struct AudioEffectFileSelector;
struct AudioEffectMidiKeyName;
struct AudioEffectMidiProgramCategory;
struct AudioEffectMidiProgramName;
struct AudioEffectOfflineTask;
struct AudioEffectParameterInfo;
struct AudioEffectPatchChunkInfo;
struct AudioEffectPinInfo;
struct AudioEffectTimeInfo;
struct AudioEffectVariableIo;
struct AudioEffectWindow;

class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(AudioEffectHostCallback hostCallback, int32_t programCount, int32_t parameterCount);

    intptr_t dispatch(int32_t code, int32_t index, intptr_t value, void* pointer, float floatValue) override;
    // Asks the host for events (requestEvents with 1) when the effect is an
    // instrument or answers 1 to "receiveVstMidiEvent".
    void resume() override;

    virtual bool isParameterAutomatable(int32_t index);
    virtual bool setParameterFromText(int32_t index, const char* text);
    virtual bool getParameterInfo(int32_t index, AudioEffectParameterInfo* info);
    // Requests 43 and 44.
    virtual bool beginParameterGesture(int32_t index);
    virtual bool endParameterGesture(int32_t index);

    virtual bool getProgramNameAt(int32_t category, int32_t index, char* text);
    virtual bool beginProgramChange();
    virtual bool endProgramChange();
    virtual int32_t beginBankLoad(AudioEffectPatchChunkInfo* info);
    virtual int32_t beginProgramLoad(AudioEffectPatchChunkInfo* info);

    // Request 13.
    virtual bool announceIoChange();
    // Request 16: a positive answer becomes the sample rate; returns the
    // sample rate.
    virtual double updateSampleRate();
    // Request 17: a positive answer becomes the block size; returns it.
    virtual int32_t updateBlockSize();
    // Requests 18 and 19.
    virtual int32_t getInputLatency();
    virtual int32_t getOutputLatency();
    virtual bool getInputPinInfo(int32_t index, AudioEffectPinInfo* info);
    virtual bool getOutputPinInfo(int32_t index, AudioEffectPinInfo* info);
    virtual bool setChannelArrangement(AudioEffectArrangement* input, AudioEffectArrangement* output);
    // Sets both to null and returns false.
    virtual bool getChannelArrangement(AudioEffectArrangement** input, AudioEffectArrangement** output);
    virtual bool setBypass(bool bypass);
    virtual bool setPanLaw(int32_t type, float value);
    virtual bool setProcessingPrecision(int32_t precision);
    virtual int32_t getMidiInputChannelCount();
    virtual int32_t getMidiOutputChannelCount();

    // Request 7 with the filter.
    virtual AudioEffectTimeInfo* getTimeInfo(int32_t filter);
    // Requests 23 and 24.
    virtual int32_t getProcessLevel();
    virtual int32_t getAutomationState();
    virtual int32_t processEvents(AudioEffectEventList* events);
    virtual int32_t startProcessing();
    virtual int32_t stopProcessing();
    virtual bool processVariableIo(AudioEffectVariableIo* variableIo);
    // Returns its argument.
    virtual int32_t setTotalSamplesToProcess(int32_t samples);

    // Requests 32 to 35, 37 and 38.
    virtual bool getHostVendorText(char* text);
    virtual bool getHostProductText(char* text);
    virtual int32_t getHostVendorVersion();
    virtual intptr_t hostVendorRequest(int32_t index, intptr_t value, void* pointer, float floatValue);
    virtual bool askHostCapability(const char* capability);
    virtual int32_t getHostLanguage();

    virtual void setInstrument(bool state);
    virtual void setSilentWhenStopped(bool state);
    virtual int32_t getTailSize();
    // Request 41.
    virtual void* getHostDirectory();

    virtual bool getEffectTitle(char* text);
    virtual bool getVendorName(char* text);
    virtual bool getProductName(char* text);
    virtual int32_t getVendorVersion();
    virtual intptr_t vendorRequest(int32_t index, intptr_t value, void* pointer, float floatValue);
    // 1 yes, -1 no, 0 unknown.
    virtual int32_t answersCapability(const char* capability);
    virtual int32_t getStandardVersion();
    // 2 for an instrument, else 0.
    virtual int32_t getCategory();

    virtual int32_t getMidiProgramName(int32_t channel, AudioEffectMidiProgramName* name);
    virtual int32_t getCurrentMidiProgram(int32_t channel, AudioEffectMidiProgramName* name);
    virtual int32_t getMidiProgramCategory(int32_t channel, AudioEffectMidiProgramCategory* category);
    virtual bool haveMidiProgramsChanged(int32_t channel);
    virtual bool getMidiKeyName(int32_t channel, AudioEffectMidiKeyName* name);

    // Requests 42, 15 (width as the index, height as the value), 45 and 46;
    // a null selector is refused without asking.
    virtual bool refreshHostDisplay();
    virtual bool resizeEditorWindow(int32_t width, int32_t height);
    virtual bool openFileSelector(AudioEffectFileSelector* selector);
    virtual bool closeFileSelector(AudioEffectFileSelector* selector);
    virtual int32_t getNextShellPlugin(char* name);

    // Frees what arrangement holds, then allocates a zeroed record for
    // channels speakers holding that count; false when the count is negative
    // or no memory can be had (arrangement then holds null).
    virtual bool allocateArrangement(AudioEffectArrangement** arrangement, int32_t channels);
    // Frees the record and nulls the pointer.
    virtual bool releaseArrangement(AudioEffectArrangement** arrangement);
    // Name (cut to 63 characters, always terminated), type, the four floats
    // and the reserved bytes; false when either is null.
    virtual bool copySpeaker(AudioEffectSpeaker* to, const AudioEffectSpeaker* from);
    // Re-allocates to with the source's channel count, then copies the type
    // and every speaker; false for a null source or when allocation fails.
    virtual bool copyArrangement(AudioEffectArrangement** to, const AudioEffectArrangement* from);

    // Requests 26, 27, 25, 28 and 29.
    virtual bool offlineRead(AudioEffectOfflineTask* task, int32_t option, bool readSource);
    virtual bool offlineWrite(AudioEffectOfflineTask* task, int32_t option);
    virtual bool offlineStart(AudioEffectAudioFile* files, int32_t fileCount, int32_t newFileCount);
    virtual bool offlineCurrentPass();
    virtual bool offlineCurrentMetaPass();
    virtual bool offlineNotify(AudioEffectAudioFile* file, int32_t count, bool start);
    virtual bool offlinePrepare(AudioEffectOfflineTask* task, int32_t count);
    virtual bool offlineRun(AudioEffectOfflineTask* task, int32_t count);

    // Requests 6, 10, 11, 12, 14, 20 and 21.
    virtual void requestEvents(int32_t value);
    virtual int32_t getTempoAt(int32_t position);
    virtual int32_t getHostAutomatableCount();
    virtual int32_t getHostParameterQuantization();
    virtual bool requestIdle();
    virtual AudioEffectRecord* getPreviousPlugin();
    virtual AudioEffectRecord* getNextPlugin();
    // Request 22.
    virtual int32_t getHostProcessMode();
    virtual void setAsyncProcessing(bool state);
    virtual void setExternalBuffer(bool state);
    // Requests 30, 49, 31, 39 and 40.
    virtual void setHostOutputSampleRate(float rate);
    virtual AudioEffectArrangement* getHostInputArrangement();
    virtual AudioEffectArrangement* getHostOutputArrangement();
    virtual void* openHostWindow(AudioEffectWindow* window);
    virtual bool closeHostWindow(AudioEffectWindow* window);
    virtual void setBlockSizeAndSampleRate(int32_t size, float rate);
    // Request 48; a null text is refused without asking.
    virtual bool getStateFilePath(char* path);

    // Request 8; true when the host answers 1.
    bool sendEventsToHost(AudioEffectEventList* events);
};
