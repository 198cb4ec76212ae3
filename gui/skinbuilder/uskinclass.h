#pragma once
// UControlClass and UViewClass: the classes that other parts of the program
// add to the skin language. A "control" element whose "class" attribute
// names a registered control class, or a "view" element whose name names a
// registered view class, is built by that class's creator. Each kind has one
// process-wide list, filled at start-up and read by the builder; the lists
// own their entries and live until the process ends.
//
// A second registration of a name adds a second entry that lookups never
// reach (the first one wins); taking the first one out lets the next answer.
// GUI thread only.

#include "base/containers/lists/cmilink.h"
#include "base/text/fstring.h"

class FViewNode;
class IController;
class UView;

// Makes the view of one element for the controller (may be null); null when
// it makes none. The caller owns the one reference of the result.
using SkinViewCreator = UView* (*)(FViewNode* node, IController* controller);

class UControlClass : public CmILink
{
    CM_DECLARE_CLASS(UControlClass, CmILink)
public:
    UControlClass(const char* name = nullptr, SkinViewCreator creator = nullptr) : name(name), creator(creator) {}
    UControlClass(const UControlClass& other) : CmILink(other), name(other.name), creator(other.creator) {}
    UControlClass& operator=(const UControlClass&) = delete;

    const FString& getName() const { return name; }
    SkinViewCreator getCreator() const { return creator; }

    // Appends an entry; the list's answer.
    static bool add(const char* name, SkinViewCreator creator);
    // The first entry of that name, or null.
    static UControlClass* find(const char* name);
    // Takes out and releases the first entry of that name and creator; false
    // when there is none.
    static bool remove(const char* name, SkinViewCreator creator);

private:
    FString name;
    SkinViewCreator creator;
};

class UViewClass : public CmILink
{
    CM_DECLARE_CLASS(UViewClass, CmILink)
public:
    UViewClass(const char* name = nullptr, SkinViewCreator creator = nullptr) : name(name), creator(creator) {}
    UViewClass(const UViewClass& other) : CmILink(other), name(other.name), creator(other.creator) {}
    UViewClass& operator=(const UViewClass&) = delete;

    const FString& getName() const { return name; }
    SkinViewCreator getCreator() const { return creator; }

    static bool add(const char* name, SkinViewCreator creator);
    static UViewClass* find(const char* name);
    static bool remove(const char* name, SkinViewCreator creator);

private:
    FString name;
    SkinViewCreator creator;
};
