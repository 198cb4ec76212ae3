#pragma once
// UKeySelector: type-ahead selection for list-like views. Typing the first
// letters of an entry's text selects that entry; the typed prefix is
// forgotten once an idle pass comes more than a second after the last
// accepted letter.
//
// Two states: idle (no prefix, time -1, not an idle receiver) and typing
// (prefix and time set, registered with the idle receivers). The first
// matching letter starts typing; a key stroke with modifiers or a character
// that is not printable, or the idle pass after the second is up, ends it. A
// printable letter that matches nothing changes neither.

#include <cstdint>
#include <string>

#include "base/object/cmobject.h"

class IKeySelector;
class UKeyCode;

class UKeySelector : public CmObject
{
    CM_DECLARE_CLASS(UKeySelector, CmObject)
public:
    // A prefix stays this long after its last letter.
    static constexpr int64_t kPrefixMilliseconds = 1000;

    // keySelector is the view's (not owned).
    explicit UKeySelector(IKeySelector* keySelector = nullptr);
    // The same view, prefix and time; a copy that is typing registers itself
    // with the idle receivers too.
    UKeySelector(const UKeySelector& other);
    UKeySelector& operator=(const UKeySelector&) = delete;
    // Leaves the idle receivers when typing.
    ~UKeySelector() override;

    // True when the key stroke selected an entry (the view then treats it as
    // handled).
    bool onKey(const UKeyCode& keyCode);
    // "Idle" (answered 1): ends typing when more than a second has passed
    // since the last accepted letter. Other messages as CmObject answers them.
    int32_t handleMessage(FMessage* message) override;

    // The typed prefix, lower case.
    const std::string& getPrefix() const { return prefix; }
    bool isTyping() const { return lastLetterTime >= 0; }

private:
    void endTyping();
    // The text continues the prefix with c (lower case) at index prefix
    // length, ignoring case.
    bool continues(const char* text, char c) const;

    IKeySelector* keySelector;
    std::string prefix;
    int64_t lastLetterTime = -1;  // milliseconds of the idle receivers' clock
};
