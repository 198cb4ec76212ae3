#pragma once
// UWindowLayout: a recorded arrangement of windows: which windows were open
// (each as a UWindowState: the factory id plus the window's own state), in
// which stacking order, and optionally the desktop size at capture time.
// Workspaces are layouts too, marked by a flag.
//
// Capturing walks the panel plane and the top plane of the desktop and
// keeps every window a registered factory saves; restoring closes the
// windows the factories manage, makes the recorded ones again (scaled down
// when the desktop became smaller), and stacks them as recorded.
//
// Stored forms:
//   attributes  "Name", "Window States" (sub-list of state trees),
//               "Z-Order" (integer list), "ScreenWidth" and "ScreenHeight"
//               (when recorded), "Locked" (1, only when locked), "ID"
//   archive     int32 version (5 written; 3, 4 and 5 read), the name, the
//               states, the z-order, int16 flags and (version 5) the
//               screen size. Counts read from an archive are bounded:
//               at most kMaxStates states, a z-order no longer than the
//               states, every read checked against the stream.
//
// GUI thread only; the window manager is re-entered while a layout is
// restored.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/windowmanager/uwindowstate.h"

class UWindow;

class UWindowLayout : public CmObject
{
    CM_DECLARE_CLASS(UWindowLayout, CmObject)
public:
    // Flags.
    static constexpr uint16_t kHasContent = 0x2;
    static constexpr uint16_t kWorkspace = 0x4;
    static constexpr uint16_t kLocked = 0x8;
    // Archive form.
    static constexpr int32_t kArchiveVersion = 5;
    static constexpr int32_t kMaxStates = 1000;

    UWindowLayout() = default;
    explicit UWindowLayout(const char* name, uint16_t flags = 0);
    // The same ID, name, flags, screen size and z-order, and a copy of every
    // state.
    UWindowLayout(const UWindowLayout& other);
    UWindowLayout& operator=(const UWindowLayout&) = delete;
    ~UWindowLayout() override;

    int32_t getId() const { return id; }
    void setId(int32_t value) { id = value; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    uint16_t getFlags() const { return flags; }
    void setFlags(uint16_t value) { flags = value; }
    bool hasFlag(uint16_t flag) const { return (flags & flag) != 0; }
    void setFlag(uint16_t flag, bool state) { flags = state ? uint16_t(flags | flag) : uint16_t(flags & ~flag); }
    int32_t getScreenWidth() const { return screenWidth; }
    int32_t getScreenHeight() const { return screenHeight; }
    void setScreenSize(int32_t width, int32_t height)
    {
        screenWidth = width;
        screenHeight = height;
    }

    int32_t getStateCount() const { return int32_t(states.size()); }
    // Null for an index out of range.
    UWindowState* getStateAt(int32_t index) const;
    // Appends the state (the layout takes a reference).
    void addState(UWindowState* state);
    const std::vector<int32_t>& getZOrder() const { return zOrder; }
    void setZOrder(const std::vector<int32_t>& order) { zOrder = order; }

    // Records the windows of the panel plane and the top plane that a
    // registered factory saves (a child window after its parent) and their
    // stacking order; with the manager's screen-size flag also the desktop
    // size. Sets "has content". True.
    bool capture(int32_t argument);
    // Makes the recorded windows again: false for a layout without content.
    bool restore(int32_t argument);
    // Makes one window again from the first state of its factory's id (the
    // window is the pending window meanwhile, which a restore reuses); true
    // when the factory gave back that very window.
    bool reopenWindow(int32_t argument, UWindow* window);
    // The frame of the state at the index (UWindowState::getFrame).
    bool getWindowFrame(int32_t index, FTypes::Rect& rect, FString& idText) const;

    // The layout being restored (or whose window is re-opened), else null.
    static UWindowLayout* getLayoutBeingRestored();
    // While a window is re-opened: the window and its state, else null.
    static UWindow* getPendingWindow();
    static UWindowState* getPendingState();

    bool writeToAttributes(FAttributes& attributes) override;
    // Sets "has content"; missing values keep their defaults (ID as it
    // was). True.
    bool readFromAttributes(FAttributes& attributes) override;
    bool writeToArchive(FArchive& archive) override;
    // False for a version below 3, a bad count or a short stream; the
    // layout keeps what was read until then.
    bool readFromArchive(FArchive& archive) override;

private:
    bool readStatesFromTrees(FArchive& archive, int32_t count);
    bool readLegacyStates(FArchive& archive, int32_t count, int16_t byteOrder);
    bool readZOrder(FStream& stream);

    int32_t id = -1;
    FString name;
    std::vector<CmRef<UWindowState>> states;
    std::vector<int32_t> zOrder;
    uint16_t flags = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};
