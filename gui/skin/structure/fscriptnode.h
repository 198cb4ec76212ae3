#pragma once
// FScriptNode: a script text of the "scripts" section ("script", id 28). The
// text is the element's character content; the compiled form is name, data
// and text. The compiled script cached here goes whenever the text, the
// attributes or the compiled record are read again.

#include "base/object/cmref.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "io/components/scripts/fscript.h"

class FScriptNode : public FTagNode
{
public:
    // "name" and "data".
    FTagNode* newInstance() const override { return new FScriptNode; }
    int32_t getElementId() const override { return SkinElement::kScript; }
    // Replaces the text (null empties it) and drops the compiled script.
    void setText(const char* text) override;
    // "" when there is none.
    const char* getText() const override { return text.text() ? text.text() : ""; }
    // The reader delivers the content in pieces; the compiled script goes.
    void appendText(const char* piece, int32_t length);
    // Drops line breaks at the end of the text (the indentation of the
    // closing tag as a written skin lays it out).
    void trimTrailingLineBreaks();
    // Reading the attributes or the compiled record drops the compiled
    // script too: it would otherwise keep running the old text.
    void readAttributes(const CmArray& attributes) override;
    // False when any of name, data and text fails.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;

    // The compiled script cached by the description (one reference held),
    // else null.
    FScript* getScript() const { return script.get(); }
    // Takes over the caller's reference to the script (null drops the
    // cached one).
    void setScript(FScript* compiled) { script.reset(compiled); }

private:
    FString text;
    CmRef<FScript> script;
};
