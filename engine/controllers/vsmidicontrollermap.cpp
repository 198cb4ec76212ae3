/*
 * Keeps one target id per controller number and moves the table between memory, a text file and a
 * preset object. The file names its targets, so load and save translate through the receiver,
 * while presets carry the raw ids. Entries change one at a time, so a reader on another thread can
 * meet a half-changed map, though not a torn entry. Edits and presets raise the modified flag;
 * reset and a successful save lower it.
 */
#include "engine/controllers/vsmidicontrollermap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/streams/fstream.h"
#include "engine/controllers/imidicontrollerreceiver.h"
#include "engine/controllers/vsmidicontrollerpreset.h"
#include "engine/zones/zoneparametertable.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"

// Each controller number must lie within 0..127 and occur once: applyDefaults indexes with it
// unchecked, and a repeated one would overwrite the earlier row. Envelope points count from 0, so
// point 2 is the one named 3; the last argument picks its level (true) or duration (false).
const VsMidiControllerMap::DefaultRow VsMidiControllerMap::kDefaultRows[kDefaultRowCount] = {
    {zoneparam::kTuneFine, 90},
    {zoneparam::kGlide, 5},
    {zoneparam::kOctave, 28},
    {zoneparam::kTuneCoarse, 31},
    {zoneparam::kCutoff, 74},
    {zoneparam::kResonance, 71},
    {zoneparam::kVolume, 20},
    {zoneparam::kPan, 19},
    {zoneparam::kSpread, 44},
    {zoneparam::kFilterSlope, 21},
    {zoneparam::kDcfAmount, 80},
    {zoneparam::kDcfAttack, 83},
    {zoneparam::kDcfDecay, 89},
    {zoneparam::envelopePointId(1, 2, true), 85},   // "Env1 Level3"
    {zoneparam::envelopePointId(1, 2, false), 82},  // "Env1 Duration3"
    {zoneparam::kDcfVelocity, 15},
    {zoneparam::kDcaAmount, 70},
    {zoneparam::kDcaAttack, 73},
    {zoneparam::kDcaDecay, 79},
    {zoneparam::envelopePointId(2, 2, true), 75},   // "Env2 Level3"
    {zoneparam::envelopePointId(2, 2, false), 72},  // "Env2 Duration3"
};

namespace
{

// Bytes of one line read from controllers.ini, and of its name field.
constexpr int32_t kLineSize = 500;

}  // namespace

VsMidiControllerMap::VsMidiControllerMap()
{
    // 0 is a valid target, so unassigned entries need an explicit -1 rather than zeroed memory.
    for (std::atomic<int32_t>& target : targets)
        target.store(-1, std::memory_order_relaxed);
}

void VsMidiControllerMap::reset()
{
    clearTargets();
    modified.store(false, std::memory_order_relaxed);
    // Stored last with release order, so a thread whose isBusy reads this false also sees the
    // cleared targets.
    busy.store(false, std::memory_order_release);
}

void VsMidiControllerMap::clearTargets()
{
    for (std::atomic<int32_t>& target : targets)
        target.store(-1, std::memory_order_relaxed);
}

void VsMidiControllerMap::applyDefaults()
{
    // Without this, controllers that have no default row would keep their old targets.
    clearTargets();
    for (const DefaultRow& row : kDefaultRows)
        targets[row.controller].store(row.target, std::memory_order_relaxed);
}

int32_t VsMidiControllerMap::getTarget(int32_t controller) const
{
    if (controller < 0 || controller >= kControllerCount)
        return -1;
    return targets[controller].load(std::memory_order_relaxed);
}

int32_t VsMidiControllerMap::findControllerForTarget(int32_t target) const
{
    // Scanning upwards makes the lowest number win when several controllers share the target,
    // which load allows. Asking for -1 finds the first unassigned controller.
    for (int32_t controller = 0; controller < kControllerCount; ++controller)
    {
        if (targets[controller].load(std::memory_order_relaxed) == target)
            return controller;
    }
    return -1;
}

void VsMidiControllerMap::assignController(int32_t target, int32_t controller)
{
    // The whole table is searched because the target may sit on several controllers. Moving a
    // target from 74 to 20 sets entry 74 to -1 here; the step below then replaces whatever entry
    // 20 held.
    for (std::atomic<int32_t>& entry : targets)
    {
        if (entry.load(std::memory_order_relaxed) == target)
        {
            entry.store(-1, std::memory_order_relaxed);
            setModified(true);
        }
    }
    // A controller outside the range, such as -1, makes the call a plain removal.
    if (controller >= 0 && controller < kControllerCount)
    {
        targets[controller].store(target, std::memory_order_relaxed);
        setModified(true);
    }
}

bool VsMidiControllerMap::load(const VstPath& path, IMidiControllerReceiver* receiver)
{
    if (!receiver || !getActiveFileSystem()->exists(path))
        return false;
    VstFileStream stream(&path);
    if (!stream.open(1))
        return false;
    bool applied = false;
    const int64_t size = stream.getSize();
    char line[kLineSize];
    while (stream.tell() < size)
    {
        std::memset(line, 0, sizeof line);
        const int64_t before = stream.tell();
        const int32_t length = stream.readLine(line, kLineSize);
        if (stream.tell() <= before)
            break;  // a read that moves nowhere would never end
        if (length <= 0)
            continue;
        int32_t controller = -1;
        char name[101] = {};
        // "074:Name" gives controller 74, since %d reads decimal despite the leading zero. The
        // name may hold spaces and is cut at 100 characters, which leaves room for the terminator.
        if (std::sscanf(line, "%d:%100[^\n\r]", &controller, name) != 2)
            continue;
        const int32_t target = receiver->findTarget(name);
        if (target != -1 && controller >= 0 && controller < kControllerCount)
        {
            // Loading restores the saved state: the line's controller gets
            // its target, other controllers of the same target keep it (the
            // file may name a target twice) and the modified flag stays.
            targets[controller].store(target, std::memory_order_relaxed);
            applied = true;
        }
    }
    stream.close();
    return applied;
}

bool VsMidiControllerMap::save(const VstPath& path, IMidiControllerReceiver* receiver)
{
    const char* native = path.getString();
    if (!native || !native[0])
        return false;
    std::string text;
    for (int32_t controller = 0; controller < kControllerCount; ++controller)
    {
        const int32_t target = getTarget(controller);
        if (target < 0)
            continue;
        // The name is valid only until the next getTargetName call, so it is copied into text
        // within this pass.
        const char* name = receiver ? receiver->getTargetName(target) : nullptr;
        char number[8];
        std::snprintf(number, sizeof number, "%03d:", controller);
        text += number;
        text += name && name[0] ? name : "???";
        text += '\r';
    }
    FNPath target = FNPath::FNPathFromNative(native, FPath::kFile);
    // The text is complete before the file is touched. A map without assignments has nothing to
    // write and counts as success.
    const bool written = FSafeSave::saveSafely(
        target, [&text](FStream& stream)
        { return text.empty() || stream.write(text.data(), int64_t(text.size())) == int64_t(text.size()); });
    if (written)
        setModified(false);
    return written;
}

void VsMidiControllerMap::copyFromPreset(const VsMidiControllerPreset& preset)
{
    for (int32_t controller = 0; controller < kControllerCount; ++controller)
        targets[controller].store(preset.getTarget(controller), std::memory_order_relaxed);
    setModified(true);
}

void VsMidiControllerMap::copyToPreset(VsMidiControllerPreset& preset) const
{
    for (int32_t controller = 0; controller < kControllerCount; ++controller)
        preset.setTarget(controller, getTarget(controller));
}
