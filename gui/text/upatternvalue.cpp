/*
 * Computes a text by running a template through the parser base, which calls back for names,
 * functions and variables. The first pass, with collecting set, only registers the values found
 * through lookUp; later passes produce text. A change in a registered value arrives at update,
 * which runs recompute for the text and the enabled state. After construction the dependency list
 * can shrink but not grow.
 */
#include "gui/text/upatternvalue.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/streams/fmemorystream.h"
#include "base/values/durationtext.h"
#include "gui/values/interfaces/icontroller.h"

namespace
{

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.';
}

}  // namespace

UPatternValue::UPatternValue(const char* templateText, IController* controller)
    : templateText(templateText ? templateText : ""), controller(controller)
{
    openTemplateStream();
    // The first pass only finds the values the template names.
    FString scratch;
    expandTemplate(scratch);
    // Collecting must end before recompute, since the callbacks deliver no value text while it is
    // set.
    collecting = false;
    recompute();
}

UPatternValue::UPatternValue(const UPatternValue& other)
    : UStringValue(other), FSimpatParser(nullptr), templateText(other.templateText), controller(other.controller),
      dependencies(other.dependencies), collecting(false)
{
    // The copy needs its own stream because parsing moves the read position.
    openTemplateStream();
    for (const CmRef<UValue>& value : dependencies)
        value->addDependent(this);
}

UPatternValue::~UPatternValue()
{
    // The references are still held here, so each value is alive while this object leaves its
    // dependents.
    for (const CmRef<UValue>& value : dependencies)
        value->removeDependent(this);
}

void UPatternValue::openTemplateStream()
{
    templateStream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    const char* text = templateText.text() ? templateText.text() : "";
    // The terminating zero byte ends the expansion.
    templateStream->write(text, static_cast<int64_t>(std::strlen(text)) + 1);
    setStream(templateStream.get());
}

void UPatternValue::expandTemplate(FString& out)
{
    // The stream stands at its end after writing or an earlier pass, so each expansion starts with
    // a rewind.
    restart();
    expand(out);
}

void UPatternValue::recompute()
{
    FString text;
    expandTemplate(text);
    fromString(text.text() ? text.text() : "");
    // With no dependencies all_of is true, so the value is enabled.
    const bool allEnabled = std::all_of(dependencies.begin(), dependencies.end(),
                                        [](const CmRef<UValue>& value) { return value->isEnabled(); });
    if (allEnabled != isEnabled())
        setEnabled(allEnabled);
}

void UPatternValue::update(CmObject* subject, int32_t message)
{
    auto found = std::find_if(dependencies.begin(), dependencies.end(),
                              [subject](const CmRef<UValue>& value) { return value.get() == subject; });
    if (found == dependencies.end())
    {
        UStringValue::update(subject, message);
        return;
    }
    // The value leaves the list before recompute, so its enabled state no longer counts.
    if (message == UValue::kDestroyed)
    {
        (*found)->removeDependent(this);
        dependencies.erase(found);
    }
    recompute();
}

UValue* UPatternValue::lookUp(const char* name)
{
    if (!controller)
        return nullptr;
    UValue* value = controller->getValue(name);
    if (value && collecting)
    {
        // A template such as "%a %a" registers the value once, matching the single removal per
        // entry in the destructor.
        const bool known = std::any_of(dependencies.begin(), dependencies.end(),
                                       [value](const CmRef<UValue>& entry) { return entry.get() == value; });
        if (!known)
        {
            dependencies.push_back(CmRef<UValue>::retain(value));
            value->addDependent(this);
        }
    }
    return value;
}

// Full stops belong to names, so "%gain." asks for "gain." with the stop included. A first
// character that is not a letter answers false and consumes nothing.
bool UPatternValue::readIdentifier(FString& out)
{
    if (!isAsciiLetter(getCurrent()))
        return false;
    FString name;
    while (isNameChar(getCurrent()))
    {
        FString::appendChar(name, getCurrent());
        advance();
    }
    out.assignString(name);
    return true;
}

int32_t UPatternValue::findFunction(const char* name)
{
    if (strcasecmp(name, "timeSegments") == 0)
        return kTimeSegments;
    if (strcasecmp(name, "timeVerbose") == 0)
        return kTimeVerbose;
    return 0;
}

// On entry text holds the argument, a value's name; on success it holds the formatted time. An
// unknown name, or the collecting pass, leaves it unchanged but still answers 1, because the
// function itself was recognised.
int32_t UPatternValue::callFunction(int32_t function, FString& text)
{
    if (function != kTimeSegments && function != kTimeVerbose)
        return 0;
    UValue* value = lookUp(text.text() ? text.text() : "");
    if (!value || collecting)
        return 1;
    if (function == kTimeSegments)
        formatTimeSegments(value->getValue(), text);
    else
        formatTimeVerbose(value->getValue(), text);
    return 1;
}

bool UPatternValue::getVariable(const char* name, FString& out)
{
    UValue* value = lookUp(name);
    if (!value || collecting)
        return false;
    value->toString(out);
    return true;
}

// 3725 gives "1:02:05", 65 gives "1:05" and 42 gives "42". Negative counts reach the last branch,
// so -65 gives "-65".
void UPatternValue::formatTimeSegments(int32_t seconds, FString& out)
{
    const int32_t hours = seconds / 3600;
    const int32_t minutes = seconds / 60 % 60;
    if (hours >= 1)
        out.printf("%d:%.2d:%.2d", hours, minutes, seconds % 60);
    else if (seconds / 60 >= 1)
        out.printf("%d:%.2d", seconds / 60, seconds % 60);
    else
        out.printf("%d", seconds);
}

void UPatternValue::formatTimeVerbose(int32_t seconds, FString& out)
{
    // A negative count reads as no time at all.
    out.assignCString("");
    // Clamping comes before the cast, as -1 would turn into a huge unsigned count.
    formatDurationText(out, static_cast<uint64_t>(std::max(seconds, 0)), true);
}
