/*
 * Stores one text and reports its changes along two paths, to dependents and to the controller.
 * fromString, setFromValue and setString go through storeText, which ignores an equal text; the
 * first two then tell the controller even if nothing was stored. The archive and attribute reads
 * bypass storeText and announce without comparing.
 */
#include "gui/values/texts/ustringvalue.h"

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/streams/farchive.h"

CM_DEFINE_CLASS(UStringValue, UValue)

UStringValue::UStringValue(const char* initialText) : text(initialText)
{
    setSubType(kTwoState);
}

bool UStringValue::readFromArchive(FArchive& archive)
{
    FString read;
    if (!read.readFromArchive(archive))
    {
        // An error status that the text's read has already set is kept.
        if (archive.getStatus() == 0)
            archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    text = read;
    notifyController();
    changed(kChanged);
    return archive.getStatus() == 0;
}

bool UStringValue::writeToArchive(FArchive& archive)
{
    return text.writeToArchive(archive) && archive.getStatus() == 0;
}

bool UStringValue::writeToAttributes(FAttributes& attributes)
{
    return attributes.setString("String", text, true);
}

bool UStringValue::readFromAttributes(FAttributes& attributes)
{
    const bool found = attributes.getString("String", text);
    changed(kChanged);
    return found;
}

void UStringValue::setFromValue(UValue* other)
{
    UStringValue* source = cmCast<UStringValue>(other);
    if (!source)
        return;
    storeText(source->getString().text());
    notifyController();
}

void UStringValue::fromString(const char* newText)
{
    storeText(newText);
    notifyController();
}

const FString& UStringValue::getString()
{
    return text;
}

UStringValue& UStringValue::setString(const char* newText)
{
    storeText(newText);
    return *this;
}

void UStringValue::storeText(const char* newText)
{
    // Null is compared as the empty text, so storing null over an empty text announces nothing.
    if (text.compareCString(newText ? newText : "", 0) == 0)
        return;
    text.assignCString(newText);
    changed(kChanged);
}
