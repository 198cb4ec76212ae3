#pragma once
// FSkinManager: the installed skins. scanSkins finds the skins folder of the
// bundle (its Contents holding "Skins", else a "skins" folder one, two,
// three or five levels above Contents), validates every skin file, packed
// skin and skin folder in it and keeps the valid ones as FSkinPacks, in the
// order the folder lists them; a skins folder without any falls back to the
// bundle's own "Resources/skin.kbw" or "Resources/skin.xml", no skins folder
// at all leaves the list empty. The list is offered as a
// string-list value and as the "Skins" menu, whose choice loads the skin.
//
// Skins are outside data: a skin that cannot be parsed, or whose
// "Application" info names another program, is left out of the list (with
// an alert only when the caller asks for alerts), and never stops the scan
// of the others. A link in the skins folder is followed only when it names a
// skin file or a folder holding "skin.xml".
//
// One manager may be the program-wide one (setInstance): it is then the
// application's ISkinManager, which the application's skin loading asks.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"
#include "gui/application/iskinmanager.h"
#include "io/paths/fnpath.h"

class FSkinPack;
class UIDescription;
class UMenu;
class UStringListValue;

class FSkinManager : public CmObject, public ISkinManager
{
    CM_DECLARE_CLASS(FSkinManager, CmObject)
public:
    // Empty list, no current pack, empty preferred path.
    FSkinManager();
    // Clones every pack; the current pack is the clone of the other's.
    FSkinManager(const FSkinManager& other);
    FSkinManager& operator=(const FSkinManager&) = delete;
    // Unregisters itself when it is the program-wide manager.
    ~FSkinManager() override;

    // The program-wide manager (null unregisters); it must outlive its
    // registration. The one registered, or null.
    static void setInstance(FSkinManager* manager);
    static FSkinManager* getInstance();

    // Finds and validates the installed skins; the number of skins listed.
    int32_t scanSkins(const char* preferredName);
    int32_t getSkinCount() const { return packs.getCount(); }
    // Null outside the list.
    FSkinPack* getSkinAt(int32_t index) const;
    FSkinPack* getCurrentPack() const { return currentPack; }
    const FNPath& getPreferredPath() const { return preferredPath; }
    // A pack with an equal path is listed.
    bool contains(FPath* path) const;
    bool validateSkin(FPath* path, bool showAlerts);
    // Adds a validated pack unless an equal one is listed (then true too);
    // false when the skin is not valid.
    bool addSkin(FPath* path);
    // The skin just loaded: its pack (with the description's info) becomes
    // current, appended unless an equal one is listed.
    void addLoadedSkin(FPath* path, UIDescription* description);
    // Parses the skin (or reads its valid compiled cache's header) and fills
    // the pack's info; whether the skin is one for this application.
    bool validatePack(FSkinPack* pack, bool showAlerts);
    // An XML file, a resource file or a folder holding "skin.xml".
    static bool isSkinCandidate(FPath* path);
    // The packs' titles in list order, the current pack selected; the
    // caller owns it.
    UStringListValue* createSkinListValue() const;
    // The program-wide manager's skins as a menu titled "Skins" with target
    // as every item's target (empty without a manager); the caller owns it.
    static UMenu* createSkinMenu(CmObject* target);

    // "MenuSelect" (a Tag indexing a pack posts "loadSkin" with its path;
    // answers 1) and "loadSkin" (loads the "path" with alerts; answers 0).
    int32_t handleMessage(FMessage* message) override;

    // ----- ISkinManager -------------------------------------------------------------
    bool validateSkin(FPath& path, bool showErrors) override { return validateSkin(&path, showErrors); }
    bool isKnownSkin(FPath& path) override { return contains(&path); }
    void setCurrentSkin(FPath& path, CmObject* description) override;
    // The preferred skin once a scan found it, else null.
    FPath* getDefaultSkinPath() override;
    FPath* getFirstSkinPath() override;

private:
    void addBundleSkin();

    CmArray packs{0, 10};
    FSkinPack* currentPack = nullptr;  // an element of packs
    FNPath preferredPath;
};
