#pragma once
// UGuiValues: values a skin makes on the spot from the text in place of a
// value name: "ctrl|bool|true" or "glob|int|0|3|1". The text is split at
// "|" (pieces trimmed, empty pieces dropped): scope "ctrl" or "glob", type
// "bool" (then the initial state, true exactly for "true") or "int" (then
// minimum, maximum and initial value, each when present). Further pieces are
// not read but belong to the key.
//
// "ctrl|" values are shared among the views built for one controller and
// live as long as those views hold them: the registry drops its entry when
// the value goes away. "glob|" values are shared by the whole program; the
// registry holds them until the toolkit shuts down (the terminator
// "UGuiValues"), so a second start in one process begins empty.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class IController;
class UValue;

class UGuiValues : public CmObject
{
    CM_DECLARE_CLASS(UGuiValues, CmObject)
public:
    UGuiValues() = default;
    UGuiValues(const UGuiValues& other);
    UGuiValues& operator=(const UGuiValues&) = delete;
    ~UGuiValues() override;

    // The value of the text for the controller; the caller owns one
    // reference. Null for a text that does not start with "ctrl|" or
    // "glob|", or that makes no value.
    static UValue* getValue(const char* text, IController* controller);
    // The shut-down: releases the global values and forgets every entry.
    static bool releaseAll();
    // Entries held now (0 without registry).
    static int32_t getControllerEntryCount();
    static int32_t getGlobalEntryCount();

    // Message 2 from a controller value that goes away drops its entry.
    void update(CmObject* subject, int32_t message) override;

private:
    struct Entry
    {
        FString key;
        IController* owner;
        UValue* value;
    };

    static UGuiValues* registry(bool create);
    static UValue* makeValue(const char* text);

    CmTArray<Entry*> controllerEntries{0, 10};
    CmTArray<Entry*> globalEntries{0, 10};
};
