/*
 * Keeps a doubly linked list of steps and the positions that walk it, and saves and loads both the
 * list and its settings. A position is a plain index, looked up in the list only when a value is
 * needed, so an index with no step gives -1. For a note, selectStepByKey and checkControlKey may
 * set positions or hold them, and advance returns the value of the next step and then moves on.
 * Shared and per-key positions exist side by side; perKey decides which are read.
 */
#include "engine/programs/alternate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstsizedblock.h"

void AlternateStep::setName(const char* text)
{
    // The old name is freed before the new one is copied, so text must not point into this step's
    // own name.
    delete[] name;
    name = nullptr;
    if (!text)
        return;
    const size_t length = std::strlen(text);
    name = new (std::nothrow) char[length + 1];
    if (name)
        std::memcpy(name, text, length + 1);
}

Alternate::Alternate() = default;

Alternate::~Alternate()
{
    removeAllSteps();
}

AlternateStep* Alternate::addStep(const char* name, int16_t keySwitch)
{
    AlternateStep* step = new (std::nothrow) AlternateStep();
    if (!step)
        return nullptr;
    step->setName(name);
    step->keySwitch = keySwitch;
    const int32_t index = stepCount;
    insertStep(step, index);
    currentStep = nextStep = index;
    return step;
}

void Alternate::insertStep(AlternateStep* step, int32_t index)
{
    if (!step)
        return;
    // getStep answers null for an index at or past the end, which leads to the append branch
    // below. Positions are not adjusted here; addStep and moveStep set them after the call.
    AlternateStep* before = index <= 0 ? steps : getStep(index);
    step->next = before;
    if (before)
    {
        step->previous = before->previous;
        before->previous = step;
    }
    else
    {
        // Appended: find the tail.
        AlternateStep* tail = steps;
        while (tail && tail->next)
            tail = tail->next;
        step->previous = tail;
    }
    if (step->previous)
        step->previous->next = step;
    else
        steps = step;
    ++stepCount;
}

AlternateStep* Alternate::removeStep(int32_t index, bool destroy)
{
    AlternateStep* step = getStep(index);
    if (!step)
        return nullptr;
    if (step->previous)
        step->previous->next = step->next;
    else
        steps = step->next;
    if (step->next)
        step->next->previous = step->previous;
    step->next = step->previous = nullptr;
    // The old count decides whether the current step was the last. Removing current step 2 of
    // three gives 1, and removing the only step gives -1.
    const int32_t oldCount = stepCount--;
    if (index == currentStep)
    {
        // The current step stays at its index unless it was the last one.
        if (index >= oldCount - 1)
            currentStep = oldCount - 2;
        nextStep = currentStep;
    }
    if (!destroy)
        return step;
    delete step;
    return nullptr;
}

void Alternate::moveStep(int32_t from, int32_t to)
{
    AlternateStep* step = removeStep(from, false);
    if (!step)
        return;
    // The target index counts in the list without the moved step. Moving A in A B C D to 2 inserts
    // it before D and gives B C A D, with A at index 2.
    insertStep(step, to);
    // A target at or past the end appends: the moved step is then the last.
    currentStep = nextStep = std::clamp(to, 0, stepCount - 1);
}

void Alternate::removeAllSteps()
{
    while (stepCount > 0 && steps)
        removeStep(0, true);
}

AlternateStep* Alternate::getStep(int32_t index) const
{
    if (index < 0 || index >= stepCount)
        return nullptr;
    AlternateStep* step = steps;
    for (int32_t k = 0; k < index && step; ++k)
        step = step->next;
    return step;
}

void Alternate::copyFrom(const Alternate& other)
{
    if (&other == this)
        return;
    removeAllSteps();
    for (const AlternateStep* step = other.steps; step; step = step->next)
        addStep(step->name, step->keySwitch);
    minTime = other.minTime;
    resetKey = other.resetKey;
    stopKey = other.stopKey;
    enabled = other.enabled;
    stopped = other.stopped;
    // This comes last because reset needs the copied steps: backward mode starts at stepCount - 1.
    setMode(other.mode);
}

void Alternate::setMode(int32_t value)
{
    mode = value;
    reset();
}

void Alternate::setPerKey(bool on)
{
    perKey = on;
    reset();
}

int32_t Alternate::randomIndex() const
{
    // Single precision throughout; the first and the last index are half as
    // likely as the others, and an empty list gives 0.
    const float r = float(std::rand()) * 4.656612873077393e-10f;
    // With five steps, r below 0.125 gives 0, while r from 0.125 up to 0.375 gives 1.
    return int32_t(float(stepCount - 1) * r + 0.5f);
}

void Alternate::setAllPositions(int32_t index)
{
    currentStep = nextStep = index;
    std::fill(std::begin(nextStepOfKey), std::end(nextStepOfKey), index);
    std::fill(std::begin(currentStepOfKey), std::end(currentStepOfKey), index);
}

void Alternate::reset()
{
    switch (mode)
    {
        case kForward:
            currentStep = 0;
            break;
        case kBackward:
            currentStep = stepCount - 1;
            break;
        case kRandom:
            currentStep = randomIndex();
            break;
        default:
            break;
    }
    // An unlisted mode keeps currentStep, but the next and per-key positions are still brought to
    // it.
    setAllPositions(currentStep);
}

int32_t Alternate::valueAt(int32_t index) const
{
    const AlternateStep* step = getStep(index);
    return step ? step->keySwitch : -1;
}

int32_t Alternate::getCurrentStepOfKey(int32_t key) const
{
    return isKey(key) ? currentStepOfKey[key] : -1;
}

int32_t Alternate::getNextStepOfKey(int32_t key) const
{
    return isKey(key) ? nextStepOfKey[key] : -1;
}

int32_t Alternate::getNextValue(int32_t key) const
{
    return valueAt(perKey ? getNextStepOfKey(key) : nextStep);
}

int32_t Alternate::getCurrentValue(int32_t key) const
{
    return valueAt(perKey ? getCurrentStepOfKey(key) : currentStep);
}

void Alternate::selectStep(int32_t index)
{
    if (index >= 0 && index < stepCount)
        currentStep = nextStep = index;
}

bool Alternate::selectStepByKey(int32_t key)
{
    int32_t index = 0;
    for (const AlternateStep* step = steps; step; step = step->next, ++index)
    {
        // The first step with the key wins when several share it. All positions move there, so the
        // following advance plays that step in either per-key setting.
        if (int32_t(step->keySwitch) == key)
        {
            setAllPositions(index);
            return true;
        }
    }
    return false;
}

bool Alternate::checkControlKey(int32_t key, int32_t timeMs)
{
    const int16_t k = int16_t(key);
    if (k == resetKey)
    {
        reset();
        return true;
    }
    if (k == stopKey)
    {
        // When stop and start share a key, as they do by default, it works as a toggle. This test
        // has to come before the one for startKey, which then only sees a key of its own.
        stopped = k == startKey ? !stopped : true;
        return true;
    }
    if (k == startKey)
    {
        stopped = false;
        return true;
    }
    if (k == modeKey)
    {
        perKey = !perKey;
        reset();
        return true;
    }
    if (minTime <= 0)
        return stopped;
    // 64-bit difference: the times are whole milliseconds and may be far
    // apart after a transport jump.
    const int64_t elapsed = int64_t(timeMs) - int64_t(lastAdvanceTime);
    // The start of the window moves only here, so chord notes do not extend it. With minTime 50
    // and a note at 1000, notes up to 1050 are held and one at 1051 advances. A time that runs
    // backwards opens a new window.
    if (elapsed > minTime || timeMs < lastAdvanceTime)
    {
        lastAdvanceTime = timeMs;
        return stopped;
    }
    // Within the chord window, measured from the chord's first note.
    return true;
}

int32_t Alternate::advance(int32_t key)
{
    const bool keyed = isKey(key);
    // The current position takes over the step about to be played, even when stopped. The result
    // is fetched before the next position moves, so a stopped list repeats the same step.
    currentStep = nextStep;
    if (keyed)
        currentStepOfKey[key] = nextStepOfKey[key];
    const int32_t result = getNextValue(key);
    if (stopped)
        return result;
    int32_t position = perKey && keyed ? nextStepOfKey[key] : nextStep;
    switch (mode)
    {
        case kForward:
            if (++position >= stepCount)
                position = 0;
            break;
        case kBackward:
            if (--position < 0)
                position = stepCount - 1;
            break;
        case kRandom:
            position = randomIndex();
            break;
        default:
            break;
    }
    // The shared position is written in per-key mode too, where it follows the key played last. In
    // forward mode with three steps, playing step 2 makes this 0.
    nextStep = position;
    if (keyed)
        nextStepOfKey[key] = position;
    return result;
}

bool Alternate::writeChunk(VstFileStream& stream) const
{
    VstSizedBlock block(&stream);
    bool ok = stream.writeInt32(kChunkVersion) && block.beginWrite();
    ok = ok && stream.writeInt16(enabled ? 1 : 0) && stream.writeInt16(stopped ? 1 : 0) && stream.writeInt32(mode) &&
         stream.writeInt32(minTime) && stream.writeInt16(resetKey) && stream.writeInt16(stopKey) &&
         stream.writeInt32(stepCount);
    for (const AlternateStep* step = steps; ok && step; step = step->next)
    {
        // A step without a name is stored with length 0; a longer name than
        // the reader holds is cut so the record always reads back.
        const int32_t length = step->name ? int32_t(std::min<size_t>(std::strlen(step->name), kMaxNameLength)) : 0;
        ok = stream.writeInt32(length) && (length == 0 || stream.writeExact(step->name, length)) &&
             stream.writeInt16(step->keySwitch);
    }
    ok = ok && stream.writeInt16(startKey) && stream.writeInt16(modeKey) && stream.writeInt32(perKey ? 1 : 0);
    // endWrite is called first so that the block is closed even after an earlier write failed.
    return block.endWrite() > 0 && ok;
}

bool Alternate::readChunk(VstFileStream& stream)
{
    int32_t version = 0;
    if (!stream.readInt32(&version))
        return false;
    VstSizedBlock block(&stream);
    block.beginRead();
    // A damaged record is left at its end when that lies inside the stream,
    // so the chunk around it stays aligned.
    auto fail = [&]
    {
        if (block.getPosition() >= 0 && block.getPosition() <= stream.getSize())
            block.skipToEnd();
        return false;
    };
    int16_t flag = 0;
    if (!stream.readInt16(&flag))
        return fail();
    enabled = flag > 0;
    if (!stream.readInt16(&flag))
        return fail();
    stopped = flag > 0;
    int32_t count = 0;
    // These reads go straight into the members, so after a failure the fields already read and the
    // steps already added remain.
    if (!stream.readInt32(&mode) || !stream.readInt32(&minTime) || !stream.readInt16(&resetKey) ||
        !stream.readInt16(&stopKey) || !stream.readInt32(&count))
        return fail();
    char name[kMaxNameLength + 1];
    for (int32_t k = 0; k < count; ++k)
    {
        int32_t length = 0;
        int16_t keySwitch = 0;
        if (!stream.readInt32(&length) || length < 0 || length > kMaxNameLength ||
            (length > 0 && !stream.readExact(name, length)) || !stream.readInt16(&keySwitch))
            return fail();
        // The length was checked against 255, so the terminator fits. A step saved without a name
        // comes back with an empty one, not with null.
        name[length] = 0;
        if (!addStep(name, keySwitch))
            return fail();
    }
    // Records up to version 2 end with the steps, so startKey, modeKey and perKey keep their
    // values. Version 3 adds startKey, and version 4 the other two.
    if (version <= 2)
        return true;
    if (!stream.readInt16(&startKey))
        return fail();
    if (version >= 4)
    {
        int32_t value = 0;
        if (!stream.readInt16(&modeKey) || !stream.readInt32(&value))
            return fail();
        perKey = value != 0;
        // addStep left the positions on the last step read; this puts them at the start for the
        // loaded mode.
        reset();
    }
    // Passes over whatever a longer record still holds, so reading continues behind the block.
    block.skipToEnd();
    return true;
}
