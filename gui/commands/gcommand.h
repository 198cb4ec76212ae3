#pragma once
// GCommand: a named operation of the application, addressed by (category,
// name). Firing builds a GAction of the same category and name and routes it
// (GCommandManager::interpretAction); what the action means is decided by
// whoever handles it. The default keys are the keys the command was
// registered with; the bindings in force live in the command manager.
//
// Flags: 1 enabled, 2 own command (the application defined it; an outside
// component's command has it clear). Both are set by every constructor.
//
// Main (GUI) thread only. A command cancels the messages posted to it when
// it goes.

#include <cstdint>

#include "base/containers/lists/cmtlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/keys/ukeycode.h"

class FMessage;

class GCommand : public CmObject
{
    CM_DECLARE_CLASS(GCommand, CmObject)
public:
    static constexpr uint32_t kEnabled = 1;
    static constexpr uint32_t kOwnCommand = 2;

    // Empty texts (class registry creation).
    GCommand();
    // Null texts are empty; a null title is the translation of the name.
    GCommand(const char* category, const char* name, const char* title);
    // The title is the translation of the name; the key becomes the first
    // default key unless all three of its bytes are 0.
    GCommand(const char* category, const char* name, const UKeyCode& key);
    GCommand(const GCommand& other);
    GCommand& operator=(const GCommand&) = delete;
    ~GCommand() override;

    const FString& getCategory() const { return category; }
    const FString& getName() const { return name; }
    const FString& getTitle() const { return title; }
    void setName(const char* text) { name = text ? text : ""; }
    void setTitle(const char* text) { title = text ? text : ""; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }

    // -1 disabled; 1 the action was posted to run on a later idle pass;
    // otherwise the routing's answer (1 handled, 0 not handled, -1 refused or
    // the messenger blocked). keyCode: the raw code of the triggering stroke,
    // 0 when none.
    virtual int32_t fire(int32_t keyCode);
    // Whether the routing would handle the command now. A message carrying
    // the object "MenuItem" passes it on as "CommandMenuItem".
    virtual bool canFire(FMessage* message);
    // False for commands of outside components and for the standard
    // application commands (File and Edit basics).
    virtual bool canBeDisabled() const;

    // false disables only what canBeDisabled(); anything else enables.
    void setEnabled(bool state);
    bool isEnabled() const { return (flags & kEnabled) != 0; }

    // "MenuSelect": fires with key code 0, answers 1. "MenuCanSelect": 1 when
    // canFire, else -1. Others: 0.
    int32_t handleMessage(FMessage* message) override;
    // A value the command depends on fires it when its state turns on.
    void update(CmObject* subject, int32_t message) override;

    // False, nothing appended, for the all-zero key.
    bool addKeyCode(const UKeyCode& key);
    int32_t getKeyCodeCount() const { return keyCodes.getCount(); }
    // The empty key out of range.
    UKeyCode getKeyCode(int32_t index) const;
    const CmTLinkedList<UKeyCode>& getKeyCodes() const { return keyCodes; }

    // The process-wide copy of the last fired command (empty texts until a
    // command fires). Commands of the "File" category and commands named
    // "Key Commands" never become it.
    static GCommand& getLastFired();
    // The last fired record becomes a copy of the command (category, name,
    // title, key codes and flags); the key-command editor remembers its
    // selection there.
    static void setLastFired(const GCommand& command);

private:
    void copyFrom(const GCommand& other);

    FString category;
    FString name;
    FString title;
    CmTLinkedList<UKeyCode> keyCodes;
    uint32_t flags = kEnabled | kOwnCommand;
};
