#pragma once
// UGraphicsView: the view of a skin's "graphics" element, drawn by a skin
// script before its children. Without a script (or without a script
// engine) it draws only its children.

#include "base/object/cmref.h"
#include "gui/views/uview.h"

class UIScript;

class UGraphicsView : public UView
{
    CM_DECLARE_CLASS_COMMON(UGraphicsView, UView)
public:
    // The script (may be null) gets a reference.
    UGraphicsView(const FTypes::Rect& frame, const char* name, UIScript* script);
    UGraphicsView(const UGraphicsView&) = delete;
    UGraphicsView& operator=(const UGraphicsView&) = delete;
    ~UGraphicsView() override;
    // Views are not cloned: a copy would share the children.
    CmObject* clone() const override { return nullptr; }

    // The script runs with this view bound, then the children draw.
    bool draw(const FTypes::Rect& update) override;

    UIScript* getScript() const { return script.get(); }

private:
    CmRef<UIScript> script;
};
