#pragma once
// UMenuItem: one entry of a menu: title (at most 100 characters of the
// program encoding), name, mnemonic, flags and the native command id that
// the native menu knows it by. The item lives in at most one container
// (menu or menu bar), whose pointer it keeps without a reference. While the
// container is realised and the item inserted there (flag kRealized), every
// state change also goes to the container's native counterpart; an item that
// is not realised changes its fields only.
//
// Native command ids come from one process-wide id set (first id 'A000',
// 256 ids at a time); each item takes one when built (copies too) and gives
// it back when destroyed.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/imenu.h"

class FIDSet;
class UBitmap;
class UMenu;
class UMenuContainer;

class UMenuItem : public CmObject, public IMenuItem
{
    CM_DECLARE_ABSTRACT_CLASS(UMenuItem, CmObject)
public:
    enum Flags : uint32_t
    {
        kEnabled = 0x1,
        kChecked = 0x2,
        kHidden = 0x8,
        kModalDisabled = 0x10,  // disabled by the menu bar while a modal loop runs
        kRealized = 0x20,
        kFixedEnable = 0x40,    // targets are not asked; the enabled bit is the answer
        kNeverDisabled = 0x80,  // refuses to be disabled unless kModalDisabled is set
        kNoTidying = 0x100,     // menus: separators and empty sub-menus stay as they are
        kNeverHidden = 0x200,
        kNoMnemonics = 0x400,  // passed on to sub-menus inserted into a menu
        kOwnsTarget = 0x800,
    };
    static constexpr int32_t kMaxTitleLength = 100;
    static constexpr int32_t kFirstNativeCommandId = 0x41303030;
    static constexpr int32_t kNativeCommandIdStep = 256;

    // flags are or-ed with kEnabled.
    explicit UMenuItem(const char* title = nullptr, uint32_t flags = 0);
    // The fields one to one, except: a native command id of its own, no
    // container, not realised.
    UMenuItem(const UMenuItem& other);
    UMenuItem& operator=(const UMenuItem&) = delete;
    ~UMenuItem() override;

    // ----- FUnknown -------------------------------------------------------------
    // The IMenuItem id gives the item face with a reference.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- the item's operations --------------------------------------------------
    virtual bool isSeparator() const { return false; }
    virtual UMenu* getSubMenu() { return nullptr; }
    // Ignored when disabling a kNeverDisabled item without kModalDisabled.
    virtual void setEnabled(bool state);
    virtual void setChecked(bool) {}
    virtual UBitmap* getIcon() const { return nullptr; }
    virtual void setTarget(CmObject*, bool) {}
    virtual CmObject* getTarget() const { return nullptr; }
    int32_t getTag() override { return 0; }
    int32_t setTag(int32_t) override { return kResultOk; }
    virtual void setKeyCode(const UKeyCode&) {}
    // False (nothing copied) when the item has no shortcut.
    virtual bool getKeyCode(UKeyCode&) const { return false; }
    // Asks whoever decides whether the item can be chosen now.
    virtual bool updateEnabled() = 0;
    // 1 when a choice was handed on, 0 when the item does nothing.
    virtual int32_t select() { return 0; }
    virtual void realize() = 0;
    virtual void unrealize() = 0;

    // ----- IMenuItem ----------------------------------------------------------------
    int32_t getType() override;
    const char* getTitle() override;
    // Cut to 96 characters plus "..." above 100; nothing for the same text.
    int32_t setTitle(const char* title) override;
    IMenu* getParentMenu() override;
    int32_t getState() override;
    int32_t setState(int32_t state) override;
    // A plug-in target wrapped and owned; null removes the target.
    int32_t setTargetInterface(IMenuTarget* target) override;
    IMenuTarget* getTargetInterface() override;

    // ----- fields and helpers -----------------------------------------------------
    const FString& getTitleString() const { return title; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    uint16_t getMnemonic() const { return mnemonic; }
    // Ignored with kNoMnemonics or for the same letter.
    void setMnemonic(uint16_t letter);
    void setHidden(bool state);
    bool isHidden() const { return hasFlag(kHidden); }
    bool isEnabled() const { return hasFlag(kEnabled); }
    bool isChecked() const { return hasFlag(kChecked); }
    bool isRealized() const { return hasFlag(kRealized); }
    uint32_t getFlags() const { return flags; }
    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    // Raw flag changes; the native side is not told.
    void setFlags(uint32_t value) { flags = value; }
    void setFlag(uint32_t flag, bool state) { flags = state ? (flags | flag) : (flags & ~flag); }
    int32_t getNativeCommandId() const { return nativeCommandId; }

    UMenuContainer* getParent() const { return parent; }
    // Set by the container that takes or gives up the item.
    void setParent(UMenuContainer* container) { parent = container; }
    UMenu* getParentAsMenu() const;
    // -1 when the container is not a menu.
    int32_t getIndexInParent() const;
    // Unchecks every item of the parent menu, then checks this one.
    void checkExclusively();
    // Puts the item's name, filled from the title's translation key when
    // empty, and the names of its containers in front of path, separated by
    // "/"; a menu bar adds "/MainMenu/" and makes the answer true.
    bool getMenuPath(FString& path);

    // Hands a state change of a realised item to its container's native
    // counterpart (and lets a bar repaint); false when nothing took it.
    bool tellNative(int32_t aspect);

    static FIDSet& nativeCommandIds();

private:
    FString title;
    FString name;
    uint16_t mnemonic = 0;
    uint32_t flags = kEnabled;
    int32_t nativeCommandId = 0;
    UMenuContainer* parent = nullptr;
};
