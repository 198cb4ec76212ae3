#pragma once
// The description of a user-configurable custom view: "customsettings"
// (id 31) in the resources, with its "customitem" (32) and "customgroup"
// (33) children. The description builds the settings objects from them.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/tree/ftagnode.h"

class FCustomSettingsNode : public FTagNode
{
public:
    enum : uint32_t
    {
        kGrouping = 0x1,
        kReorder = 0x2,
        kSizeWindow = 0x4,
        kExtended = 0x8,
        kNoMenu = 0x10,
        kVertical = 0x20,
        kCommands = 0x80,
        kDefault = 0x100,
        kSeparators = 0x200,
    };
    // name, data, "title", "style" words (absent 0), "category".
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data; int32 style; title, category. The data is read only after
    // a name was; the category decides the result.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FCustomSettingsNode; }
    int32_t getElementId() const override { return 31; }

    uint32_t getStyle() const { return style; }
    const char* getTitle() const { return title.text() ? title.text() : ""; }
    const char* getCategory() const { return category.text() ? category.text() : ""; }

private:
    uint32_t style = 0;
    FString title;
    FString category;
};

class FCustomItemNode : public FTagNode
{
public:
    enum : uint32_t
    {
        kFixed = 0x1,
        kHidden = 0x2,
        kVariant = 0x8,
        kSizable = 0x10,
        kFloating = 0x20,
    };
    // name, data, "title" (translated when the skin's texts are), "style"
    // words (absent 0), "group", "condition", "command", "alternative",
    // "shortcut" (a key stroke text; absent is the empty text).
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data; int32 style; title, group, condition. Tail: alternative,
    // command, the shortcut as int32 (UKeyCode::toInt32).
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FCustomItemNode; }
    int32_t getElementId() const override { return 32; }

    uint32_t getStyle() const { return style; }
    const char* getTitle() const { return title.text() ? title.text() : ""; }
    const char* getGroup() const { return group.text() ? group.text() : ""; }
    const char* getCondition() const { return condition.text() ? condition.text() : ""; }
    const char* getCommand() const { return command.text() ? command.text() : ""; }
    const char* getAlternative() const { return alternative.text() ? alternative.text() : ""; }
    const UKeyCode& getShortcut() const { return shortcut; }

private:
    FString title;
    FString alternative;
    FString group;
    uint32_t style = 0;
    FString condition;
    FString command;
    UKeyCode shortcut;
};

class FCustomGroupNode : public FTagNode
{
public:
    enum : uint32_t
    {
        kVertical = 0x1,
    };
    // name, data, "parent", "style" word (absent 0), "attach".
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data; int32 style; parent. Tail: the attach bits.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FCustomGroupNode; }
    int32_t getElementId() const override { return 33; }

    const char* getParentName() const { return parent.text() ? parent.text() : ""; }
    uint32_t getStyle() const { return style; }
    uint32_t getAttach() const { return attach; }

private:
    FString parent;
    uint32_t style = 0;
    uint32_t attach = 0;
};
