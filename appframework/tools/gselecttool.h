#pragma once
// GSelectTool: selects, toggles and drags objects and starts rubber-band
// selections. What a press does depends on whether it hits an object and on
// the keys held (shift, option, command; control does not count):
//
//   empty space, no shift or command:  the selection is emptied, then a band
//   empty space, shift or command:     a band adding to the selection
//   object, no key:                    the object becomes selected; a double
//                                      click opens it (Edit/"Open"), a drag
//                                      drags the selection
//   object, shift:                     a drag starts a band; else toggled
//                                      (a double click also selects it alone
//                                      and fires Edit/"Select Equal Vertical")
//   object, command:                   a drag drags; else toggled
//   object, any other combination:     a drag drags; else selected alone
//
// The work on an object is done at the press; the tool then answers a
// GNullManipulator that reports whether the click was handled.
// GUI thread only.

#include "appframework/tools/gtool.h"

class CmObject;
class GSelection;

class GSelectTool : public GTool
{
    CM_DECLARE_CLASS(GSelectTool, GTool)
public:
    // Drag-pack options of a drag of the selection: constrained over the
    // source, copies allowed; with the constraint keys held from the start
    // also constrained from the start.
    static constexpr uint16_t kDragOptions = 0x0B;
    static constexpr uint16_t kConstrainedDragOptions = 0x0F;

    // With crossHair the viewer shows its cross-hair cursor for the tool.
    explicit GSelectTool(UView* view = nullptr, bool crossHair = false);
    GSelectTool(const GSelectTool& other) = default;

    static const char* staticCommandName() { return "Select Tool"; }

    // The press rules above; null when the view has no selection.
    GManipulator* createManipulator(UView* view, const FTypes::Point& point) override;
    // Leaving the view resets a cursor state other than 0 and shows the
    // default cursor.
    void onMouseMove(const FTypes::Point& point, bool inside) override;
    UBitmap* getIcon() override { return getSkinBitmap("bmArrowIcon"); }
    const char* getDisplayName() override;
    int32_t getSelectionKind() override { return 1; }
    const char* getCommandName() override { return staticCommandName(); }

    // Makes object the only selected object of the tool's view with one
    // change notice; 1 when it did. An object already selected stays as it
    // is (answer 1) unless exclusive; one already the only selected object
    // answers 0 and nothing changes. 0 without a selection.
    virtual int32_t select(CmObject* object, bool exclusive);
    // Adds object to the selection or takes it out.
    void toggle(CmObject* object);
    // A drag selects object (keeping the others) and drags the selection;
    // otherwise object is toggled, or selected alone. Answers a handled
    // GNullManipulator.
    GManipulator* selectOrDrag(CmObject* object, bool toggle);
    // Drags the selection of the tool's view, pressed at object, with the
    // user's "Drag & Drop" edit modifiers when they are registered.
    void startDrag(CmObject* object);

private:
    // Edit/"Open" to the view's window (the view without one), with
    // "Object" when exactly one object is selected; the answer.
    // Fires Edit/"Select Equal Vertical".
    static void fireSelectEqualVertical();
    static int32_t sendOpen(UView* target, CmObject* object, GSelection* selection);
};
