#pragma once
// What the platform controller needs of a menu bar around its modal loops:
// every menu disabled while a loop runs and enabled again afterwards. The
// menu bar offers it next to IMenuRebuild.

class IModalMenus
{
public:
    virtual ~IModalMenus() = default;
    // On disables every menu, off enables every menu again. True.
    virtual bool setModalDisabled(bool on) = 0;
};
