#pragma once
// GCommandCategory: a named group of commands, which it owns in filing
// order.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class CmIterator;
class GCommand;

class GCommandCategory : public CmObject
{
    CM_DECLARE_CLASS(GCommandCategory, CmObject)
public:
    GCommandCategory() : GCommandCategory(nullptr) {}
    // The title is the translation of the name; null is the empty name.
    explicit GCommandCategory(const char* name);
    // The commands are cloned.
    GCommandCategory(const GCommandCategory& other);
    GCommandCategory& operator=(const GCommandCategory&) = delete;
    ~GCommandCategory() override;

    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }
    int32_t getCommandCount() const { return commands.getCount(); }
    // Null out of range.
    GCommand* getCommand(int32_t index) const;
    // The first command of that name, or null.
    GCommand* findCommand(const char* commandName) const;
    // Deleted by the caller.
    CmIterator* newCommandIterator() const;
    // Appends; the caller's reference passes to the category.
    void addCommand(GCommand* command);
    // Takes the command out and releases it; false when it is not held.
    bool removeCommand(GCommand* command);

private:
    FString name;
    FString title;
    CmLinkedList commands;
};
