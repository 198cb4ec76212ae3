/*
 * Holds a script's source text next to its cached compiled form. Setting, appending or rereading
 * drops the cache first or along with the change, so getScript does not return a script of the old
 * text.
 */
#include "gui/skin/structure/fscriptnode.h"

#include <cstring>

#include "base/streams/fstream.h"

void FScriptNode::setText(const char* newText)
{
    text = newText;
    script.reset();
}

void FScriptNode::appendText(const char* piece, int32_t length)
{
    text.appendCString(piece, length);
    script.reset();
}

void FScriptNode::readAttributes(const CmArray& attributes)
{
    script.reset();
    FTagNode::readAttributes(attributes);
}

void FScriptNode::trimTrailingLineBreaks()
{
    const char* current = text.text();
    if (!current)
        return;
    int32_t length = static_cast<int32_t>(std::strlen(current));
    int32_t keep = length;
    // Stops at the first other character from the end: "a\r\n\n" has length 4 and keeps 1, while
    // "a\n " stays whole.
    while (keep > 0 && (current[keep - 1] == '\n' || current[keep - 1] == '\r'))
        keep--;
    if (keep == length)
        return;
    FString trimmed;
    trimmed.assignCString(current, keep);
    text = trimmed;
}

bool FScriptNode::readBinary(FStream& stream)
{
    script.reset();
    return FTagNode::readBinary(stream) && text.readFromStream(stream);
}

bool FScriptNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && text.writeToStream(stream);
}
