#pragma once
// UToolTipCollection: the one watcher of the pointer that shows tool tips.
// Views are not registered: on each pointer move the collection finds the
// innermost view with a tool-tip text under the pointer (the candidate).
// When the pointer has rested over it for more than 600 ms (measured on the
// idle pass, which the collection rides only while it waits) the text shows
// as a platform help tag over the view's visible rectangle; a click, a key,
// leaving the view or hiding it takes the tag away. Besides the tag, every
// registered IToolTipDisplay hears of each move over a view with a text.
//
// States: 0 nothing pending, 1 waiting (an idle receiver), 2 shown (the tag
// may not have been displayed, when a button was held). Flags: 0x1 show
// platform help tags, 0x2 tell the displays; both set by default.
//
// The collection registers itself with the view tree, which tells it about
// views that are hidden, detached or destroyed. GUI thread only.

#include <cstdint>
#include <vector>

#include "base/geometry/ftypespoint.h"
#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

class IToolTipDisplay;
class UView;

class UToolTipCollection : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UToolTipCollection, CmObject)
public:
    static constexpr uint32_t kShowTags = 0x1;
    static constexpr uint32_t kNotifyDisplays = 0x2;
    static constexpr int64_t kDelayMilliseconds = 600;
    enum State : int32_t
    {
        kNothingPending = 0,
        kWaiting = 1,
        kShown = 2,
    };

    // The process-wide collection.
    static UToolTipCollection& get();

    // The one collection is not copied.
    CmObject* clone() const override { return nullptr; }

    // A pointer move over the root (a front window), point in its
    // coordinates.
    void onMouseMove(UView* root, const FTypes::Point& point);
    // Hides a shown tag and stops waiting.
    void hide();
    // The view was hidden, detached or destroyed: no longer a candidate; its
    // tag goes.
    void viewRemoved(UView* view);
    // Tells the displays about the view under the pointer's current place.
    void updateDisplays(UView* root);
    // The innermost view under point (root coordinates) whose hasTooltip is
    // true, or null.
    static UView* findToolTipView(UView* root, const FTypes::Point& point);
    // out <- view's getTooltip at the point (window coordinates, converted
    // to the view's); empty without a view.
    static void getToolTipText(UView* view, const FTypes::Point& point, FTypes::String& out);
    // "Idle": the delayed showing. Other messages are not handled (0).
    int32_t handleMessage(FMessage* message) override;

    // Displays add and remove themselves; not owned.
    void addDisplay(IToolTipDisplay* display);
    void removeDisplay(IToolTipDisplay* display);

    State getState() const { return state; }
    UView* getShownView() const { return shownView; }
    UView* getCandidate() const { return candidate; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }

private:
    UToolTipCollection();
    ~UToolTipCollection() override;
    void stopWaiting();
    void hideTag();

    UView* shownView = nullptr;
    State state = kNothingPending;
    uint32_t flags = kShowTags | kNotifyDisplays;
    std::vector<IToolTipDisplay*> displays;
    UView* candidate = nullptr;
    int64_t delay = kDelayMilliseconds;
    int64_t lastMove = 0;
};
