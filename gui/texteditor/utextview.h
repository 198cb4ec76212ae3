#pragma once
// UTextView: a static, possibly multi-line text drawn over the whole view in
// one font with an alignment word. The text is the view's name; it can
// follow a value's text. Option 0x2000 first shortens a text of more than
// seven characters to the view's width, its start and end around "...";
// option 0x1000 makes it editable: a click edits the text in a
// modal text editor dialog, and the context menu offers "Copy".
//
// After an accepted edit the controller (when set) receives "Text Edit" with
// the object attribute "TextView". GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/urect.h"
#include "gui/views/uview.h"

class UValue;

class UTextView : public UView
{
    CM_DECLARE_CLASS_COMMON(UTextView, UView)
public:
    static constexpr int32_t kEditable = 0x1000;
    static constexpr int32_t kShorten = 0x2000;
    static constexpr int64_t kCopyCommand = 1;

    UTextView();
    // With a value the view shows its text at once and follows it.
    UTextView(const FTypes::Rect& frame, const char* text, int32_t options, UValue* value);
    ~UTextView() override;
    CmObject* clone() const override;

    virtual void setFont(const UFont& newFont) { font = newFont; }
    const UFont& getFont() const { return font; }
    int32_t getOptions() const { return options; }
    void setController(CmObject* object) { controller = object; }
    // Where the edit dialog opens (empty: the client rectangle).
    void setEditRect(const URect& rect) { editRect = rect; }

    // A different text is set and drawn at once; the same text does nothing.
    void setName(const char* name) override;
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;

private:
    URect editRect;
    UFont font;
    int32_t options = 0;
    CmObject* controller = nullptr;
    CmRef<UValue> value;
};
