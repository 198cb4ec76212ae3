#pragma once
// VsMidiControllerMap: which target each of the 128 MIDI controllers drives
// (-1: none), with its text file controllers.ini, one line per assigned
// controller in controller order: "%03d:<target name>" ended by a carriage
// return (a line feed is read as well).
//
// Threads: the audio thread reads the entries and sets the busy flag while
// it applies one controller message; the editor changes the map on the main
// thread. Entries and flags are atomics, so neither side takes a lock.

#include <atomic>
#include <cstdint>

class IMidiControllerReceiver;
class VsMidiControllerPreset;
class VstPath;

class VsMidiControllerMap
{
public:
    static constexpr int32_t kControllerCount = 128;
    static constexpr int32_t kDefaultRowCount = 21;
    struct DefaultRow
    {
        int32_t target;
        int32_t controller;
    };
    // The default assignments, in the order an editor lists their targets.
    static const DefaultRow kDefaultRows[kDefaultRowCount];

    // All targets -1, both flags clear.
    VsMidiControllerMap();
    VsMidiControllerMap(const VsMidiControllerMap&) = delete;
    VsMidiControllerMap& operator=(const VsMidiControllerMap&) = delete;

    void reset();
    // All targets -1; the flags stay.
    void clearTargets();
    // clearTargets, then the default table.
    void applyDefaults();

    // -1 outside 0..127.
    int32_t getTarget(int32_t controller) const;
    // The lowest controller assigned to target, or -1.
    int32_t findControllerForTarget(int32_t target) const;
    // Removes every assignment of target, then gives it controller when that
    // is 0..127; each change sets the modified flag.
    void assignController(int32_t target, int32_t controller);

    // Reads controllers.ini: each line whose name receiver knows gives its
    // controller (0..127) that target, without taking the target off other
    // controllers (the modified flag stays); other lines are skipped and
    // assignments the file does not name stay. True when a line was
    // applied.
    bool load(const VstPath& path, IMidiControllerReceiver* receiver);
    // Writes controllers.ini safely (the old file stays whole when writing
    // fails); a target the receiver has no name for is written "???".
    // True when the file was written; then the modified flag is cleared.
    bool save(const VstPath& path, IMidiControllerReceiver* receiver);

    // Takes the preset's targets and sets the modified flag.
    void copyFromPreset(const VsMidiControllerPreset& preset);
    void copyToPreset(VsMidiControllerPreset& preset) const;

    bool isModified() const { return modified.load(std::memory_order_relaxed); }
    void setModified(bool on) { modified.store(on, std::memory_order_relaxed); }
    // Set by the controller handling while it applies a message; messages
    // that come while it is set are ignored.
    bool isBusy() const { return busy.load(std::memory_order_acquire); }
    void setBusy(bool on) { busy.store(on, std::memory_order_release); }

private:
    std::atomic<int32_t> targets[kControllerCount];
    std::atomic<bool> modified{false};
    std::atomic<bool> busy{false};
};
