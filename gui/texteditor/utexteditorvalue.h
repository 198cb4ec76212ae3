#pragma once
// UTextEditorValue: the value that carries a text document (a
// UTextEditorBuffer) between a controller and a text editor view. Its text
// form is the buffer's text; a text given to it goes to the view that shows
// the buffer, and reaches the buffer when that view commits.
//
// Plug-in code creates one through the host under kTextEditorValueHostClassId.

#include "base/object/cmref.h"
#include "base/object/fuid.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/values/uvalue.h"

extern const FUID kTextEditorValueHostClassId;

class UTextEditorValue : public UValue
{
    CM_DECLARE_CLASS(UTextEditorValue, UValue)
public:
    // A reference to buffer, or a new empty buffer of its own for null.
    explicit UTextEditorValue(UTextEditorBuffer* buffer = nullptr);
    // Flags, tag, controller and the same buffer (a reference of its own).
    UTextEditorValue(const UTextEditorValue& other) = default;
    UTextEditorValue& operator=(const UTextEditorValue&) = delete;

    UTextEditorBuffer* getBuffer() const { return buffer.get(); }
    void setBuffer(UTextEditorBuffer* newBuffer) { buffer = CmRef<UTextEditorBuffer>::retain(newBuffer); }

    void toString(FString& out) override;
    // To the view that shows the buffer; nothing without one.
    void fromString(const char* text) override;

private:
    CmRef<UTextEditorBuffer> buffer;
};
