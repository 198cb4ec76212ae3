/*
 * Carries the extended requests both ways between a host and an effect. Incoming codes reach
 * dispatch, which casts the generic arguments to what each virtual handler takes and turns its
 * result into an integer; most handlers here only decline, so a derived effect overrides those it
 * supports. Outgoing questions pass through callHost, whose 0 without a callback becomes false, 0
 * or null. The two directions number their requests separately: 42 coming in sets the channel
 * arrangement, 42 going out refreshes the host's display. Both share the record's flags and the
 * base's sample rate and block size.
 */
#include "effects/vst/audioeffectx.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "effects/vst/audioeffecteditor.h"

namespace
{

// Gives the handlers' bool results the 1 or 0 a host receives; a declined request thus looks the
// same as one no handler knows.
intptr_t answer(bool result)
{
    return result ? 1 : 0;
}

// The key record's modifier byte from the float the host passes it in; a
// value that is no byte gives no modifiers.
uint8_t modifierByte(float value)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    // The check must come before the cast, because converting a float outside the integer's range
    // is undefined. 3.7 gives 3, 255.9 gives 255, and 256 or -1 gives 0.
    if (!(value >= 0.0f && value < 256.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(value));
}

// Host answers travel as intptr_t, which is wide enough for a pointer. An answer of 0 becomes
// null, so callers of the pointer-returning requests must test for it.
template<typename T>
T* answerPointer(intptr_t answer)
{
    return reinterpret_cast<T*>(answer);
}

}  // namespace

// The class adds no fields of its own; whatever its methods change lives in the base or in the
// effect record the base fills.
AudioEffectX::AudioEffectX(AudioEffectHostCallback hostCallback, int32_t programCount, int32_t parameterCount)
    : AudioEffect(hostCallback, programCount, parameterCount)
{
}

// Handlers are virtual, so a derived effect normally overrides the handler and leaves this switch
// alone. Bool results go through answer(), while counts, versions and other numbers are returned
// as they are. Pointer arguments are cast without a check, so an override must deal with null
// itself.
intptr_t AudioEffectX::dispatch(int32_t code, int32_t index, intptr_t value, void* pointer, float floatValue)
{
    switch (code)
    {
        case 25:
            return processEvents(static_cast<AudioEffectEventList*>(pointer));
        case 26:
            return answer(isParameterAutomatable(index));
        case 27:
            return answer(setParameterFromText(index, static_cast<const char*>(pointer)));
        // The category travels in value and the program in index, so the arguments are swapped
        // round on the way to the handler.
        case 29:
            return answer(getProgramNameAt(static_cast<int32_t>(value), index, static_cast<char*>(pointer)));
        case 33:
            return answer(getInputPinInfo(index, static_cast<AudioEffectPinInfo*>(pointer)));
        case 34:
            return answer(getOutputPinInfo(index, static_cast<AudioEffectPinInfo*>(pointer)));
        case 35:
            return getCategory();
        // The index serves as the start flag here: any nonzero index means true.
        case 38:
            return answer(
                offlineNotify(static_cast<AudioEffectAudioFile*>(pointer), static_cast<int32_t>(value), index != 0));
        case 39:
            return answer(offlinePrepare(static_cast<AudioEffectOfflineTask*>(pointer), static_cast<int32_t>(value)));
        case 40:
            return answer(offlineRun(static_cast<AudioEffectOfflineTask*>(pointer), static_cast<int32_t>(value)));
        case 41:
            return answer(processVariableIo(static_cast<AudioEffectVariableIo*>(pointer)));
        // Two pointers are needed but the request has one pointer argument, so the input
        // arrangement arrives in value as an integer and the output arrangement in pointer.
        // Request 69 splits its two addresses the same way.
        case 42:
            return answer(setChannelArrangement(reinterpret_cast<AudioEffectArrangement*>(value),
                                                static_cast<AudioEffectArrangement*>(pointer)));
        case 44:
            return answer(setBypass(value != 0));
        case 45:
            return answer(getEffectTitle(static_cast<char*>(pointer)));
        case 47:
            return answer(getVendorName(static_cast<char*>(pointer)));
        case 48:
            return answer(getProductName(static_cast<char*>(pointer)));
        case 49:
            return getVendorVersion();
        case 50:
            return vendorRequest(index, value, pointer, floatValue);
        case 51:
            return answersCapability(static_cast<const char*>(pointer));
        case 52:
            return getTailSize();
        case 56:
            return answer(getParameterInfo(index, static_cast<AudioEffectParameterInfo*>(pointer)));
        case 58:
            return getStandardVersion();
        // Key down and key up share the unpacking and differ only in the editor method called.
        // Without an editor the answer is 0, the same as for a key the editor did not use.
        case 59:
        case 60:
            if (editor)
            {
                // The character comes from index, the virtual key from the low 8 bits of value and
                // the modifiers from the float. The key is a local passed by reference, so an
                // editor must not keep its address after the call.
                AudioEffectKey key{index, static_cast<uint8_t>(value), modifierByte(floatValue)};
                return answer(code == 59 ? editor->keyDown(key) : editor->keyUp(key));
            }
            return 0;
        case 61:
            if (editor)
                return answer(editor->setKnobMode(static_cast<int32_t>(value)));
            return 0;
        case 62:
            return getMidiProgramName(index, static_cast<AudioEffectMidiProgramName*>(pointer));
        case 63:
            return getCurrentMidiProgram(index, static_cast<AudioEffectMidiProgramName*>(pointer));
        case 64:
            return getMidiProgramCategory(index, static_cast<AudioEffectMidiProgramCategory*>(pointer));
        case 65:
            return answer(haveMidiProgramsChanged(index));
        case 66:
            return answer(getMidiKeyName(index, static_cast<AudioEffectMidiKeyName*>(pointer)));
        case 67:
            return answer(beginProgramChange());
        case 68:
            return answer(endProgramChange());
        case 69:
            return answer(getChannelArrangement(reinterpret_cast<AudioEffectArrangement**>(value),
                                                static_cast<AudioEffectArrangement**>(pointer)));
        case 70:
            return getNextShellPlugin(static_cast<char*>(pointer));
        case 71:
            return startProcessing();
        case 72:
            return stopProcessing();
        case 73:
            return setTotalSamplesToProcess(static_cast<int32_t>(value));
        case 74:
            return answer(setPanLaw(static_cast<int32_t>(value), floatValue));
        case 75:
            return beginBankLoad(static_cast<AudioEffectPatchChunkInfo*>(pointer));
        case 76:
            return beginProgramLoad(static_cast<AudioEffectPatchChunkInfo*>(pointer));
        case 77:
            return answer(setProcessingPrecision(static_cast<int32_t>(value)));
        case 78:
            return getMidiInputChannelCount();
        case 79:
            return getMidiOutputChannelCount();
        default:
            // Codes below 25 and above 79, and the extended codes that ask
            // nothing of this class.
            return AudioEffect::dispatch(code, index, value, pointer, floatValue);
    }
}

void AudioEffectX::resume()
{
    // The flag is tested first, so an instrument asks for events without its capability being
    // queried. Only an exact 1 counts: 0 (unknown) and -1 (no) both leave the host unasked. Since
    // the test is made on each resume, setInstrument must have been called before it to have an
    // effect here.
    if ((effectRecord.flags & AudioEffectRecord::kFlagInstrument) || answersCapability("receiveVstMidiEvent") == 1)
        requestEvents(1);
}

// One of the few defaults that agree: every parameter counts as automatable until an override says
// otherwise.
bool AudioEffectX::isParameterAutomatable(int32_t)
{
    return true;
}

bool AudioEffectX::setParameterFromText(int32_t, const char*)
{
    return false;
}

bool AudioEffectX::getParameterInfo(int32_t, AudioEffectParameterInfo*)
{
    return false;
}

bool AudioEffectX::beginParameterGesture(int32_t index)
{
    return callHost(43, index) != 0;
}

bool AudioEffectX::endParameterGesture(int32_t index)
{
    return callHost(44, index) != 0;
}

bool AudioEffectX::getProgramNameAt(int32_t, int32_t, char*)
{
    return false;
}

bool AudioEffectX::beginProgramChange()
{
    return false;
}

bool AudioEffectX::endProgramChange()
{
    return false;
}

int32_t AudioEffectX::beginBankLoad(AudioEffectPatchChunkInfo*)
{
    return 0;
}

int32_t AudioEffectX::beginProgramLoad(AudioEffectPatchChunkInfo*)
{
    return 0;
}

bool AudioEffectX::announceIoChange()
{
    return callHost(13) != 0;
}

double AudioEffectX::updateSampleRate()
{
    // The answer is a whole number of hertz, such as 44100. Zero or a negative answer, which
    // includes the 0 of an absent callback, keeps the rate already stored. The field is written
    // directly, so an override of setSampleRate does not run.
    const intptr_t rate = callHost(16);
    if (rate > 0)
        sampleRate = static_cast<float>(rate);
    return sampleRate;
}

int32_t AudioEffectX::updateBlockSize()
{
    // Works like updateSampleRate: only a positive answer replaces the stored size, and
    // setBlockSize is bypassed.
    const intptr_t size = callHost(17);
    if (size > 0)
        blockSize = static_cast<int32_t>(size);
    return blockSize;
}

int32_t AudioEffectX::getInputLatency()
{
    return static_cast<int32_t>(callHost(18));
}

int32_t AudioEffectX::getOutputLatency()
{
    return static_cast<int32_t>(callHost(19));
}

bool AudioEffectX::getInputPinInfo(int32_t, AudioEffectPinInfo*)
{
    return false;
}

bool AudioEffectX::getOutputPinInfo(int32_t, AudioEffectPinInfo*)
{
    return false;
}

bool AudioEffectX::setChannelArrangement(AudioEffectArrangement*, AudioEffectArrangement*)
{
    return false;
}

// Clearing both addresses before declining means a host that reads them anyway finds null and not
// whatever they held before.
bool AudioEffectX::getChannelArrangement(AudioEffectArrangement** input, AudioEffectArrangement** output)
{
    // The addresses come from the host; a null one is left alone.
    if (input)
        *input = nullptr;
    if (output)
        *output = nullptr;
    return false;
}

bool AudioEffectX::setBypass(bool)
{
    return false;
}

bool AudioEffectX::setPanLaw(int32_t, float)
{
    return false;
}

bool AudioEffectX::setProcessingPrecision(int32_t)
{
    return false;
}

int32_t AudioEffectX::getMidiInputChannelCount()
{
    return 0;
}

int32_t AudioEffectX::getMidiOutputChannelCount()
{
    return 0;
}

// The filter travels in the value argument, with index 0. The result is the host's own pointer,
// null when it has nothing to give, so test it on each call.
AudioEffectTimeInfo* AudioEffectX::getTimeInfo(int32_t filter)
{
    return answerPointer<AudioEffectTimeInfo>(callHost(7, 0, filter));
}

int32_t AudioEffectX::getProcessLevel()
{
    return static_cast<int32_t>(callHost(23));
}

int32_t AudioEffectX::getAutomationState()
{
    return static_cast<int32_t>(callHost(24));
}

// The default drops the events and answers 0; an effect that asks for events in resume needs an
// override to receive them.
int32_t AudioEffectX::processEvents(AudioEffectEventList*)
{
    return 0;
}

int32_t AudioEffectX::startProcessing()
{
    return 0;
}

int32_t AudioEffectX::stopProcessing()
{
    return 0;
}

bool AudioEffectX::processVariableIo(AudioEffectVariableIo*)
{
    return false;
}

int32_t AudioEffectX::setTotalSamplesToProcess(int32_t samples)
{
    return samples;
}

// The host writes into text, so the caller supplies the buffer; when the result is false its
// content should not be relied on.
bool AudioEffectX::getHostVendorText(char* text)
{
    return callHost(32, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductText(char* text)
{
    return callHost(33, 0, 0, text) != 0;
}

int32_t AudioEffectX::getHostVendorVersion()
{
    return static_cast<int32_t>(callHost(34));
}

// Passes all four arguments on unchanged and returns the raw answer, as its meaning is a matter
// between this effect and the particular host.
intptr_t AudioEffectX::hostVendorRequest(int32_t index, intptr_t value, void* pointer, float floatValue)
{
    return callHost(35, index, value, pointer, floatValue);
}

bool AudioEffectX::askHostCapability(const char* capability)
{
    // The cast only fits the callback's non-const pointer parameter; the text is a question for
    // the host to read.
    return callHost(37, 0, 0, const_cast<char*>(capability)) != 0;
}

int32_t AudioEffectX::getHostLanguage()
{
    return static_cast<int32_t>(callHost(38));
}

void AudioEffectX::setInstrument(bool state)
{
    setFlag(AudioEffectRecord::kFlagInstrument, state);
}

void AudioEffectX::setSilentWhenStopped(bool state)
{
    setFlag(AudioEffectRecord::kFlagSilentWhenStopped, state);
}

int32_t AudioEffectX::getTailSize()
{
    return 0;
}

void* AudioEffectX::getHostDirectory()
{
    return answerPointer<void>(callHost(41));
}

bool AudioEffectX::getEffectTitle(char*)
{
    return false;
}

bool AudioEffectX::getVendorName(char*)
{
    return false;
}

bool AudioEffectX::getProductName(char*)
{
    return false;
}

int32_t AudioEffectX::getVendorVersion()
{
    return 0;
}

intptr_t AudioEffectX::vendorRequest(int32_t, intptr_t, void*, float)
{
    return 0;
}

// Unknown for every capability by default. resume also consults this method, so an override that
// answers 1 to "receiveVstMidiEvent" makes a non-instrument effect ask for events.
int32_t AudioEffectX::answersCapability(const char*)
{
    return 0;
}

int32_t AudioEffectX::getStandardVersion()
{
    // 2400 stands for version 2.4 of the VST standard.
    return 2400;
}

int32_t AudioEffectX::getCategory()
{
    // Derived from the same flag that setInstrument changes, so the category and the flag cannot
    // disagree unless this method is overridden.
    return (effectRecord.flags & AudioEffectRecord::kFlagInstrument) ? 2 : 0;
}

int32_t AudioEffectX::getMidiProgramName(int32_t, AudioEffectMidiProgramName*)
{
    return 0;
}

int32_t AudioEffectX::getCurrentMidiProgram(int32_t, AudioEffectMidiProgramName*)
{
    // Differs from the neighbouring defaults because 0 could be read as the first program; -1
    // names none.
    return -1;
}

int32_t AudioEffectX::getMidiProgramCategory(int32_t, AudioEffectMidiProgramCategory*)
{
    return 0;
}

bool AudioEffectX::haveMidiProgramsChanged(int32_t)
{
    return false;
}

bool AudioEffectX::getMidiKeyName(int32_t, AudioEffectMidiKeyName*)
{
    return false;
}

bool AudioEffectX::refreshHostDisplay()
{
    return callHost(42) != 0;
}

bool AudioEffectX::resizeEditorWindow(int32_t width, int32_t height)
{
    return callHost(15, width, height) != 0;
}

bool AudioEffectX::openFileSelector(AudioEffectFileSelector* selector)
{
    // The null test short-circuits, so the host is never called with a null selector.
    // closeFileSelector follows the same rule.
    return selector && callHost(45, 0, 0, selector) != 0;
}

bool AudioEffectX::closeFileSelector(AudioEffectFileSelector* selector)
{
    return selector && callHost(46, 0, 0, selector) != 0;
}

int32_t AudioEffectX::getNextShellPlugin(char*)
{
    return 0;
}

// Together with releaseArrangement this owns the record's memory, which comes from calloc and must
// go back through free, not delete.
bool AudioEffectX::allocateArrangement(AudioEffectArrangement** arrangement, int32_t channels)
{
    if (!arrangement)
        return false;
    // The pointer must be null or hold a record from this allocator; an uninitialised one would be
    // passed to free. Null is fine, as free ignores it. Nulling it straight after means that the
    // failure returns below leave no dangling address.
    std::free(*arrangement);
    *arrangement = nullptr;
    if (channels < 0)
        return false;
    // The size follows the channel count and not the fixed eight speakers: 2 channels take 8 + 2 *
    // 112 = 232 bytes, and 0 channels take just the 8-byte header. With fewer than eight channels
    // the memory is smaller than sizeof(AudioEffectArrangement), so such a record must not be
    // copied or assigned as a whole struct.
    auto* record = static_cast<AudioEffectArrangement*>(std::calloc(1, static_cast<size_t>(arrangementSize(channels))));
    if (!record)
        return false;
    // Only the count needs setting; calloc has already left the type 0, the speaker names empty
    // and the positions 0.
    record->channelCount = channels;
    *arrangement = record;
    return true;
}

bool AudioEffectX::releaseArrangement(AudioEffectArrangement** arrangement)
{
    if (!arrangement)
        return false;
    // Nulling the pointer makes a second release harmless, since it then frees null.
    std::free(*arrangement);
    *arrangement = nullptr;
    return true;
}

bool AudioEffectX::copySpeaker(AudioEffectSpeaker* to, const AudioEffectSpeaker* from)
{
    if (!to || !from)
        return false;
    // The source's name may fill its field without a terminator.
    std::memset(to->name, 0, sizeof(to->name));
    // At most 63 bytes are copied, so the last byte keeps the zero written by the memset. A source
    // name that fills all 64 bytes loses its final character.
    std::memcpy(to->name, from->name, strnlen(from->name, AudioEffectSpeaker::kNameSize - 1));
    to->type = from->type;
    to->azimuth = from->azimuth;
    to->elevation = from->elevation;
    to->radius = from->radius;
    to->reserved = from->reserved;
    std::memcpy(to->future, from->future, sizeof(to->future));
    return true;
}

bool AudioEffectX::copyArrangement(AudioEffectArrangement** to, const AudioEffectArrangement* from)
{
    if (!to || !from)
        return false;
    // The old record is freed before from is read, so from must be a separate record and not the
    // one to points at. If the allocation then fails, to holds null and the former arrangement is
    // gone.
    releaseArrangement(to);
    if (!allocateArrangement(to, from->channelCount))
        return false;
    (*to)->type = from->type;
    // The loop runs over the source's count, which the new record was just sized for; a source
    // with 0 channels copies only its type. A negative count never gets here, because
    // allocateArrangement refuses it.
    for (int32_t index = 0; index < from->channelCount; ++index)
        if (!copySpeaker(speakerAt(*to, index), speakerAt(from, index)))
            return false;
    return true;
}

bool AudioEffectX::offlineRead(AudioEffectOfflineTask* task, int32_t option, bool readSource)
{
    // The source flag travels as the index and the option as the value; offlineWrite sends its
    // option the same way with index 0.
    return callHost(26, readSource ? 1 : 0, option, task) != 0;
}

bool AudioEffectX::offlineWrite(AudioEffectOfflineTask* task, int32_t option)
{
    return callHost(27, 0, option, task) != 0;
}

bool AudioEffectX::offlineStart(AudioEffectAudioFile* files, int32_t fileCount, int32_t newFileCount)
{
    // The new file count goes in the index and the existing count in the value, the reverse of
    // this method's parameter order.
    return callHost(25, newFileCount, fileCount, files) != 0;
}

bool AudioEffectX::offlineCurrentPass()
{
    return callHost(28) != 0;
}

bool AudioEffectX::offlineCurrentMetaPass()
{
    return callHost(29) != 0;
}

bool AudioEffectX::offlineNotify(AudioEffectAudioFile*, int32_t, bool)
{
    return false;
}

bool AudioEffectX::offlinePrepare(AudioEffectOfflineTask*, int32_t)
{
    return false;
}

bool AudioEffectX::offlineRun(AudioEffectOfflineTask*, int32_t)
{
    return false;
}

void AudioEffectX::requestEvents(int32_t value)
{
    // The host's answer is discarded, so a caller cannot tell here whether the request was
    // accepted.
    callHost(6, 0, value);
}

int32_t AudioEffectX::getTempoAt(int32_t position)
{
    // The position travels in the value argument, and the answer is narrowed to 32 bits.
    return static_cast<int32_t>(callHost(10, 0, position));
}

int32_t AudioEffectX::getHostAutomatableCount()
{
    return static_cast<int32_t>(callHost(11));
}

int32_t AudioEffectX::getHostParameterQuantization()
{
    return static_cast<int32_t>(callHost(12));
}

bool AudioEffectX::requestIdle()
{
    return callHost(14) != 0;
}

AudioEffectRecord* AudioEffectX::getPreviousPlugin()
{
    return answerPointer<AudioEffectRecord>(callHost(20));
}

AudioEffectRecord* AudioEffectX::getNextPlugin()
{
    return answerPointer<AudioEffectRecord>(callHost(21));
}

int32_t AudioEffectX::getHostProcessMode()
{
    return static_cast<int32_t>(callHost(22));
}

void AudioEffectX::setAsyncProcessing(bool state)
{
    setFlag(AudioEffectRecord::kFlagAsyncProcessing, state);
}

void AudioEffectX::setExternalBuffer(bool state)
{
    setFlag(AudioEffectRecord::kFlagExternalBuffer, state);
}

void AudioEffectX::setHostOutputSampleRate(float rate)
{
    // The rate goes in the float argument, the only request here with a fixed code that uses it;
    // the other arguments keep their empty defaults.
    callHost(30, 0, 0, nullptr, rate);
}

AudioEffectArrangement* AudioEffectX::getHostInputArrangement()
{
    // The input and output requests have unrelated codes, 49 here and 31 below. Either may give
    // null, and the record belongs to the host, so it must not be handed to releaseArrangement.
    return answerPointer<AudioEffectArrangement>(callHost(49));
}

AudioEffectArrangement* AudioEffectX::getHostOutputArrangement()
{
    return answerPointer<AudioEffectArrangement>(callHost(31));
}

void* AudioEffectX::openHostWindow(AudioEffectWindow* window)
{
    // The result is the host's window pointer, or null when none was opened; closeHostWindow takes
    // the window record again and not this result.
    return answerPointer<void>(callHost(39, 0, 0, window));
}

bool AudioEffectX::closeHostWindow(AudioEffectWindow* window)
{
    return callHost(40, 0, 0, window) != 0;
}

// Stores both values without calling setBlockSize or setSampleRate, so an effect that recalculates
// in those overrides must override this method as well.
void AudioEffectX::setBlockSizeAndSampleRate(int32_t size, float rate)
{
    blockSize = size;
    sampleRate = rate;
}

bool AudioEffectX::getStateFilePath(char* path)
{
    // The caller provides the buffer for the host to fill; its size is not passed on, so the host
    // cannot learn it from this request.
    return path && callHost(48, 0, 0, path) != 0;
}

bool AudioEffectX::sendEventsToHost(AudioEffectEventList* events)
{
    // Stricter than the other yes-or-no requests, which accept any nonzero answer: only exactly 1
    // counts as sent.
    return callHost(8, 0, 0, events) == 1;
}
