#pragma once
// USlotsView: a column of slot views filled from a slot source. It shows
// every slot up to the last used one plus exactly one empty slot after it,
// so that the user can fill the next slot ("Update Slot" with the integer
// "Index" keeps that rule after one slot changed). Only slot 0 shows when
// no slot is used; all slots show when the last one is used.
//
// GUI thread only.

#include <cstdint>

#include "gui/containers/urowcolumn.h"

// The provider of the slots; key names the slot group the view shows.
class ISlotSource
{
public:
    virtual ~ISlotSource() = default;
    virtual int32_t getSlotCount(int32_t key) = 0;
    virtual bool isSlotEmpty(int32_t index, int32_t key) = 0;
    // A new view (the caller owns it), or null: that slot is then missing.
    virtual UView* createSlotView(int32_t index, int32_t key) = 0;
};

class USlotsView : public URowColumn
{
public:
    // It keeps the row/column view's class record: it answers the class name
    // "URowColumn"; its clone is null (a plain row/column view would lose the
    // slot source).
    USlotsView() : URowColumn(FTypes::Rect(), 0x2) {}
    // source is not owned and must outlive the view.
    USlotsView(const FTypes::Rect& rect, int32_t sourceKey, ISlotSource* source);

    // False and nothing for an index outside the source's range.
    bool updateSlot(int32_t index);
    // "Update Slot" runs updateSlot and answers 1; 0 otherwise.
    int32_t handleMessage(FMessage* message) override;

private:
    void appendSlot(int32_t index);
    void fitParent();

    int32_t sourceKey = 0;
    ISlotSource* source = nullptr;
};
