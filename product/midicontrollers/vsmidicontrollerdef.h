#pragma once
// VsMidiControllerDef: the table behind the MIDI controller view of the
// options page. One row per controllable target of the instrument: column 0
// ("Target") names the target, column 1 ("Midi CC") shows the controller
// assigned to it ("-" for none). A click on a controller cell opens a pop-up
// list of "Not assigned" and the 128 controllers; a choice reassigns the
// target in the controller map.
//
// The map is shared: the audio thread reads it, so every change goes
// through the map's own assignController. The definition owns the receiver
// that names the targets.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/tables/umatrixdef.h"

class IMidiControllerReceiver;
class UMatrixView;
class VsMidiControllerMap;

namespace FTypes
{
class Rect;
}

class VsMidiControllerDef : public UMatrixDef
{
    CM_DECLARE_CLASS_COMMON(VsMidiControllerDef, UMatrixDef)
public:
    static constexpr int32_t kTargetColumn = 0;
    static constexpr int32_t kControllerColumn = 1;
    // The pop-up list: as wide as the controller column plus this, and so
    // high.
    static constexpr int32_t kPopupExtraWidth = 2;
    static constexpr int32_t kPopupHeight = 100;
    // Texts sit this many pixels inside the cell's left edge.
    static constexpr int32_t kTextInset = 2;
    // The scheme font the cells are drawn in.
    static constexpr int32_t kCellFont = 3;
    static constexpr const char* kNotAssigned = "Not assigned";
    static constexpr const char* kNoController = "-";

    // map null: the process-wide map of the sampler engines, looked up at
    // each use. The receiver passes to the definition.
    VsMidiControllerDef(VsMidiControllerMap* map, IMidiControllerReceiver* receiver);
    ~VsMidiControllerDef() override;
    // The receiver is owned, so a definition is never copied.
    CmObject* clone() const override { return nullptr; }

    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override;
    // Opens the controller pop-up for a controller cell; false for the
    // target column and for rows without a target.
    bool activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard) override;
    const char* getRowText(int32_t row) override;

    // What drawCell shows in a cell; false when the row has no target.
    // centred is set for the "-" of a target without a controller.
    bool getCellText(int32_t column, int32_t row, std::string& text, bool& centred);

    VsMidiControllerMap* getMap() const;
    IMidiControllerReceiver* getReceiver() const { return receiver.get(); }

private:
    // The target of a row, or -1 for a row outside the receiver's targets.
    int32_t targetOfRow(int32_t row) const;

    VsMidiControllerMap* map;
    std::unique_ptr<IMidiControllerReceiver> receiver;
    std::string rowText;
};

// The controller table over the receiver's targets (the receiver passes to
// the table): two columns splitting the width ("Target" 15 pixels narrower
// than half, "Midi CC" 15 wider), a 16-pixel header height, one row per
// target. map null: the process-wide map. The caller owns the new view.
UMatrixView* createMidiControllerView(const FTypes::Rect& rect, IMidiControllerReceiver* receiver,
                                      VsMidiControllerMap* map = nullptr);
