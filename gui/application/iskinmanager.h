#pragma once
// ISkinManager: the skins the application knows (their validation, the
// default and the first registered skin, and which is current). A skin
// manager is optional: the application loads and chooses skins without one,
// and one registered here is asked first. The application does not own it.

class CmObject;
class FPath;

class ISkinManager
{
public:
    virtual ~ISkinManager() = default;

    // Whether the file is a valid skin (the manager shows its own errors
    // when showErrors is set).
    virtual bool validateSkin(FPath& path, bool showErrors) = 0;
    // Whether the skin is one this application knows.
    virtual bool isKnownSkin(FPath& path) = 0;
    // Remembers the file and its description as the current skin.
    virtual void setCurrentSkin(FPath& path, CmObject* description) = 0;
    // Null when there is none; not owned by the caller.
    virtual FPath* getDefaultSkinPath() = 0;
    virtual FPath* getFirstSkinPath() = 0;

    // Registers the manager (null unregisters); answers the previous one.
    static ISkinManager* set(ISkinManager* manager);
    static ISkinManager* get();
};
