#pragma once
// GStringFeedbackManipHook: shows a text label next to the mouse while a
// manipulator runs: a white box with a black frame, the text width plus 10
// pixels wide, its top-left corner 15 pixels right of the mouse and 2
// pixels plus the text height below it. The label is drawn on the
// manipulator's feedback overlay over the view's window; the previous label
// is erased on every move and at the end (phases 2 and 3).
//
// The text comes from a text source; the hook deletes the source when it
// owns it.

#include "appframework/tools/gmanipulationhook.h"
#include "base/text/ftypesstring.h"
#include "gui/geometry/urect.h"

class UView;

// Supplies the label text at a point of the manipulated view.
class IFeedbackTextSource
{
public:
    virtual ~IFeedbackTextSource() = default;
    // False when there is nothing to show at the point (view coordinates).
    virtual bool getFeedbackText(UView* view, const FTypes::Point& point, FTypes::String& text) = 0;
};

class GStringFeedbackManipHook : public GManipulationHook
{
    CM_DECLARE_CLASS_COMMON(GStringFeedbackManipHook, GManipulationHook)
public:
    GStringFeedbackManipHook(IFeedbackTextSource* source, bool ownsSource);
    // The copy shares the source and does not own it.
    GStringFeedbackManipHook(const GStringFeedbackManipHook& other);
    GStringFeedbackManipHook& operator=(const GStringFeedbackManipHook&) = delete;
    ~GStringFeedbackManipHook() override;
    CmObject* clone() const override { return new GStringFeedbackManipHook(*this); }

    void onManipulation(GManipulator* manipulator, const FTypes::Point& point) override;

    // The label on screen, window coordinates; empty while none is shown.
    const URect& getLabelRect() const { return labelRect; }

private:
    IFeedbackTextSource* source = nullptr;
    bool ownsSource = false;
    URect labelRect;
};
