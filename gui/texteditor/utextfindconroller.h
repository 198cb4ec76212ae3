#pragma once
// UTextFindConroller: the controller of the find dialog that searches a text
// editor's buffer. Its values: "findText" (text, tag 0), "matchCase" (1),
// "matchWholeWord" (2), "findNext" (button, 3), "close" (button, 4) and
// "history" (list of searched texts, most recent first, tag 5).
//
// The history (at most kHistoryLimit entries offered) and the two options
// live in the settings group named at construction: "FindHistory" (a list of
// texts), "Match Case" and "Match Whole Word". Closing the dialog stores
// them. The dialog is built from the skin template "FindTextDialog", which
// is loaded from an embedded text when the skin has none.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controllers/fcontroller.h"
#include "gui/controllers/uvaluecontainer.h"

class CmLinkedList;
class UTextEditorBuffer;
class UView;
class UWindow;

class UTextFindConroller : public FController
{
    CM_DECLARE_CLASS_COMMON(UTextFindConroller, FController)
public:
    static constexpr int32_t kHistoryLimit = 31;
    static constexpr const char* kTemplateName = "FindTextDialog";
    // The embedded template.
    static const char* const kTemplateText;
    enum Tag : int32_t
    {
        kFindText = 0,
        kMatchCase = 1,
        kMatchWholeWord = 2,
        kFindNext = 3,
        kClose = 4,
        kHistory = 5,
    };

    // target must not be null; name is the settings group.
    UTextFindConroller(UTextEditorBuffer* target, const char* name);
    // Copies of the values (answering to the copy), the same target with a
    // reference of the copy's own, and the same settings group.
    UTextFindConroller(const UTextFindConroller& other);
    UTextFindConroller& operator=(const UTextFindConroller&) = delete;
    ~UTextFindConroller() override;
    CmObject* clone() const override { return new UTextFindConroller(*this); }

    UValue* getValue(const char* name) override { return values.getValue(name); }
    UValueContainer& getValues() { return values; }
    UTextEditorBuffer* getTarget() const { return target.get(); }
    const FString& getName() const { return name; }

    // Searches the target's view for the "findText" text with the options;
    // true when a match was selected.
    bool find(bool fromTextField);
    // Closes the dialog's window and stores the history and the options.
    void close();

    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;

    // Builds the dialog from templateName (null: "FindTextDialog", loaded
    // from the embedded text when missing) and shows it as a child window
    // of parent (null: the desktop). The window, or null when nothing was
    // built.
    static UView* showFindDialog(UTextFindConroller* controller, UWindow* parent, const char* templateName);
    // The view search predicate: a focusable control bound to the value.
    static bool isControlOfValue(UView* view, void* value);
    // The window whose controller this is, or null.
    UWindow* findWindow();

private:
    // The stored history list, created in the settings when missing.
    CmLinkedList* storedHistory();

    UValueContainer values;
    CmRef<UTextEditorBuffer> target;
    FString name;
};
