/*
 * Selects list entries by typed letters: onKey walks the view's entries through first and next
 * until one starts with the prefix plus the new letter, then selects it. An accepted letter
 * extends the prefix and stamps the time, and the object stays an idle receiver until
 * handleMessage or a refused key drops the prefix. lastLetterTime doubles as the typing flag, so
 * it, the prefix and the registration have to change together.
 */
#include "gui/keys/ukeyselector.h"

#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/text/ftypesstring.h"
#include "gui/keys/ikeyselector.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/keys/ukeycode.h"

CM_DEFINE_CLASS(UKeySelector, CmObject)

namespace
{

char lower(char c)
{
    return char(FTypes::String::toLowerChar(static_cast<unsigned char>(c)));
}

// Printable in the "C" locale, whatever the host's.
bool isPrintable(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

UKeySelector::UKeySelector(IKeySelector* keySelector) : keySelector(keySelector) {}

UKeySelector::UKeySelector(const UKeySelector& other)
    : CmObject(other), keySelector(other.keySelector), prefix(other.prefix), lastLetterTime(other.lastLetterTime)
{
    if (isTyping())
        UIdleReceivers::add(this);
}

UKeySelector::~UKeySelector()
{
    if (isTyping())
        UIdleReceivers::remove(this);
}

void UKeySelector::endTyping()
{
    // Removing an absent receiver does nothing, so this may also run when not typing, as
    // handleMessage lets it.
    UIdleReceivers::remove(this);
    prefix.clear();
    lastLetterTime = -1;
}

bool UKeySelector::continues(const char* text, char c) const
{
    const size_t n = prefix.size();
    // The length test comes first so that text[n] stays inside the text. With prefix "ab", "Abbey"
    // continues for 'b'.
    if (std::strlen(text) <= n || lower(text[n]) != c)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[i]) != prefix[i])
            return false;
    return true;
}

bool UKeySelector::onKey(const UKeyCode& keyCode)
{
    if (keyCode.modifiers != 0 || !keySelector || !isPrintable(keyCode.character))
    {
        if (isTyping())
            endTyping();
        return false;
    }

    const char c = lower(keyCode.character);
    int32_t position = 0;
    int32_t context = 0;
    const char* text = keySelector->first(position, context);
    if (!text)
        return false;
    const int32_t start = position;

    // A new prefix searches from the entry after the current one, so the
    // current entry (and a one-entry list) is not tested.
    if (prefix.empty())
    {
        text = keySelector->next(position, context);
        if (position == start)
            text = nullptr;
    }
    while (text && !continues(text, c))
    {
        // Coming back to the start position ends the walk, so next has to lead round the list to
        // it.
        text = keySelector->next(position, context);
        if (position == start)
            text = nullptr;
    }
    if (!text)
    {
        keySelector->select(-1, context);
        return false;
    }

    // Has to precede the new time: isTyping() reads that time, and the registration would be
    // skipped.
    if (!isTyping())
        UIdleReceivers::add(this);
    lastLetterTime = UIdleReceivers::getMilliseconds();
    prefix.push_back(c);
    // The start entry is already selected.
    keySelector->select(position == start ? -1 : position, context);
    return true;
}

int32_t UKeySelector::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle"))
        return CmObject::handleMessage(message);
    // At exactly 1000 ms the prefix still stands; at 1001 it goes.
    if (!isTyping() || UIdleReceivers::getMilliseconds() - lastLetterTime > kPrefixMilliseconds)
        endTyping();
    return 1;
}
