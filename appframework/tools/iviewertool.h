#pragma once
// IViewerTool: what an editing view asks of its current editing tool. The
// tool class implements it on a counted object; a viewer holds the tool
// through that object and reaches these calls through fromObject, so that
// the viewer can be built before the tools.
//
// Points are in the viewer's coordinates. GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class CmObject;
class GManipulator;
class UView;

class IViewerTool
{
public:
    // Tool flag: the tool shows the viewer's cross-hair cursor.
    static constexpr uint32_t kCrossHairTool = 0x8;

    virtual ~IViewerTool() = default;

    // A new manipulator for a press at where in viewer, or null; the caller
    // deletes it.
    virtual GManipulator* createManipulator(UView* viewer, const FTypes::Point& where) = 0;
    // Carries out a finished gesture; false when it had no effect.
    virtual bool performManipulation(GManipulator* manipulator) = 0;
    // The mouse moved to where; inside is false when it left the viewer.
    virtual void mouseMoved(const FTypes::Point& where, bool inside) = 0;
    // The cursor for the point (not counted), or null for the default one.
    virtual CmObject* getCursor(const FTypes::Point& where) = 0;
    // The selection kinds the tool works on; 0 for any.
    virtual int32_t getSelectionKinds() = 0;
    // The viewer the tool works in, or null when it leaves it.
    virtual void setView(UView* viewer) = 0;
    virtual uint32_t getToolFlags() = 0;
    // Modifier keys held as the tool sees them (shift 1, option 2, command 4).
    virtual int32_t getModifierState() = 0;
    virtual void setModifierState(int32_t bits) = 0;

    // The tool behind a counted object, or null.
    static IViewerTool* fromObject(CmObject* object);
};
