#pragma once
// Alternate: a program's list of named steps, each with a 16-bit key-switch
// value, and the rule that picks the step a note plays. A key that names a
// step selects it (key switch); otherwise the steps are walked one per note
// (round robin) forward, backward or at random. A few control keys reset,
// stop, restart or toggle per-key mode, and notes that come within minTime
// ms of the last advancing note (a chord) share its step. In per-key mode
// every key keeps its own position.
//
// Positions are step indices from 0 at the head; an index without a step
// gives the value -1. The note dispatcher calls, for each note-on in this
// order, selectStepByKey (key-switch keys only), checkControlKey, and
// advance when checkControlKey answered false; none of them allocates.
//
// Edits come from the editor while the audio thread may read the list: an
// Alternate that belongs to a program in the engine's tree is edited under
// the engine's edit gate, so the audio thread never sees a half-moved list.
//
// Stream record (stream byte order): version (int32, 4), a sized block with
// enabled and stopped (int16 each), mode and minTime (int32), resetKey and
// stopKey (int16), the step count (int32) and per step the name length
// (int32), the name bytes without terminator and the key switch (int16);
// then startKey and modeKey (int16) and perKey (int32).

#include <cstdint>

class VstFileStream;

struct AlternateStep
{
    char* name = nullptr;  // owned, exactly strlen + 1 bytes; null = no name
    int16_t keySwitch = 0;
    AlternateStep* next = nullptr;
    AlternateStep* previous = nullptr;

    AlternateStep() = default;
    ~AlternateStep() { delete[] name; }
    AlternateStep(const AlternateStep&) = delete;
    AlternateStep& operator=(const AlternateStep&) = delete;

    // Frees the old name and stores a copy; null (or no memory) leaves the
    // step without a name.
    void setName(const char* text);
};

class Alternate
{
public:
    static constexpr int32_t kKeyCount = 128;
    static constexpr int32_t kChunkVersion = 4;
    // The reader's name buffer holds 255 characters and the terminator.
    static constexpr int32_t kMaxNameLength = 255;

    enum Mode : int32_t
    {
        kForward = 0,
        kBackward = 1,
        kRandom = 2,
    };

    Alternate();
    virtual ~Alternate();
    Alternate(const Alternate&) = delete;
    Alternate& operator=(const Alternate&) = delete;

    // List. addStep appends a step (null when memory runs out) and makes it
    // current and next. insertStep links step before index (appended when
    // index is at or past the end). removeStep unlinks the step at index:
    // with destroy it is freed and null returned, else it is returned; null
    // and no change when no step has that index. moveStep makes the moved
    // step current and next.
    AlternateStep* addStep(const char* name, int16_t keySwitch);
    void insertStep(AlternateStep* step, int32_t index);
    AlternateStep* removeStep(int32_t index, bool destroy);
    void moveStep(int32_t from, int32_t to);
    void removeAllSteps();
    AlternateStep* getStep(int32_t index) const;
    // Copies the steps, minTime, resetKey, stopKey, enabled, stopped and
    // mode (through setMode); startKey, modeKey and perKey stay this
    // object's.
    void copyFrom(const Alternate& other);

    // Settings; both reset the positions.
    void setMode(int32_t value);
    void setPerKey(bool on);
    // Positions to the start of the mode: 0 forward, the last step backward,
    // a random index in random mode, unchanged for other modes; next and
    // every per-key position follow.
    void reset();

    // Makes the step at index current and next, as the editor selects it;
    // nothing for an index without a step. Per-key positions stay.
    void selectStep(int32_t index);

    // Key switch of the step next (current) played by key; -1 without one.
    int32_t getNextValue(int32_t key) const;
    int32_t getCurrentValue(int32_t key) const;

    // Note-on operations, key 0..127.
    bool selectStepByKey(int32_t key);
    // True when the note must not advance (control key, stopped, or within
    // minTime ms of the last advancing note).
    bool checkControlKey(int32_t key, int32_t timeMs);
    // The value the note plays; moves the positions unless stopped.
    int32_t advance(int32_t key);

    // writeChunk: false when a write fails. readChunk appends the stored
    // steps; false for a record cut short or a name length outside
    // 0..255 (the stream is then put at the record's end when it can be).
    virtual bool writeChunk(VstFileStream& stream) const;
    virtual bool readChunk(VstFileStream& stream);

    int32_t getStepCount() const { return stepCount; }
    int32_t getCurrentStep() const { return currentStep; }
    int32_t getNextStep() const { return nextStep; }
    int32_t getMode() const { return mode; }
    bool isPerKey() const { return perKey; }
    int32_t getLastAdvanceTime() const { return lastAdvanceTime; }
    // -1 for a key outside 0..127.
    int32_t getCurrentStepOfKey(int32_t key) const;
    int32_t getNextStepOfKey(int32_t key) const;

    // Settings the editor and the records change directly.
    int32_t minTime = 0;
    int16_t resetKey = 0;
    int16_t stopKey = 1;
    int16_t startKey = 1;
    int16_t modeKey = 2;
    bool enabled = false;
    bool stopped = false;

private:
    static bool isKey(int32_t key) { return key >= 0 && key < kKeyCount; }
    int32_t randomIndex() const;
    int32_t valueAt(int32_t index) const;
    void setAllPositions(int32_t index);

    AlternateStep* steps = nullptr;
    int32_t currentStep = 0;
    int32_t nextStep = 0;
    int32_t mode = kForward;
    int32_t stepCount = 0;
    int32_t lastAdvanceTime = -1;
    int32_t nextStepOfKey[kKeyCount] = {};
    int32_t currentStepOfKey[kKeyCount] = {};
    bool perKey = false;
};
