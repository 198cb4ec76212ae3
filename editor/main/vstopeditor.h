#pragma once
// VsTopEditor: the editor's top controller ("topEditor"). The skin reaches
// every value of the main editor through it, and it gives the keyboard
// focus to the five zone-range fields on request: while the views are
// built it remembers the views bound to "param:Note Low", "param:Note
// High", "param:Velocity Low", "param:Velocity High" and "param:Root Key",
// and the message "Focus" with the string "name" ("Focus LoKey", "Focus
// HiKey", "Focus LoVel", "Focus HiVel", "Focus RootKey") focuses one of
// them. The views are not owned; the editor tells the controller to forget
// them whenever its views go.
//
// Main thread only.

#include "gui/controllers/fcontroller.h"

class UView;

class VsTopEditor : public FController
{
    CM_DECLARE_CLASS(VsTopEditor, FController)
public:
    // The fields in the order of the "Focus" names.
    enum Field : int32_t
    {
        kNoteLow,
        kNoteHigh,
        kVelocityLow,
        kVelocityHigh,
        kRootKey,
        kFieldCount
    };

    // editor: the main editor's controller side (not owned).
    explicit VsTopEditor(IController* editor);
    // The same editor and views.
    VsTopEditor(const VsTopEditor& other);
    ~VsTopEditor() override = default;

    // What the editor answers for the name.
    UValue* getValue(const char* name) override;
    // Remembers the view when its node names one of the five range values;
    // the view itself in every case.
    UView* viewCreated(UView* view, FViewNode* node) override;
    // "Focus": the named view, when known, takes the keyboard focus; 1 for
    // every "Focus", 0 for other messages.
    int32_t handleMessage(FMessage* message) override;

    void forgetViews();
    UView* getView(Field field) const { return views[field]; }
    IController* getEditor() const { return editor; }

    // The value name (without "param:") and the "Focus" name of a field.
    static const char* parameterNameOf(Field field);
    static const char* focusNameOf(Field field);

private:
    IController* editor;
    UView* views[kFieldCount] = {};
};
