/*
 * Wraps a text buffer as a value and registers a factory for it under a class ID. Reading takes
 * the buffer's stored text while writing goes to the view, so a text just set is not read back
 * until the view commits.
 */
#include "gui/texteditor/utexteditorvalue.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "gui/texteditor/utexteditorview.h"

CM_DEFINE_CLASS(UTextEditorValue, UValue)

constinit const FUID kTextEditorValueHostClassId(0x9CB036D5, 0xD1F34E26, 0x908E80AD, 0x78962E01);

namespace
{

FUnknown* createTextEditorValue()
{
    return (new UTextEditorValue)->asValueInterface();
}

void registerTextEditorValueHostClass()
{
    FHostClasses::addClass(kTextEditorValueHostClassId, &createTextEditorValue);
}

FHostClassRegistrar textEditorValueRegistrar(&registerTextEditorValueHostClass);

}  // namespace

UTextEditorValue::UTextEditorValue(UTextEditorBuffer* given)
    : buffer(given ? CmRef<UTextEditorBuffer>::retain(given) : CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer))
{
}

void UTextEditorValue::toString(FString& out)
{
    // The constructor provides a buffer, but setBuffer accepts null, so the reference can be empty
    // here.
    out.assignCString(buffer ? buffer->getText() : "");
}

void UTextEditorValue::fromString(const char* text)
{
    if (buffer && buffer->getView())
        buffer->getView()->setText(text);
}
