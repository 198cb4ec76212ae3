#pragma once
// FSkinPack: one installed skin, either a folder holding "skin.xml" (the
// path names that file) or a packed resource file. It keeps its own copy of
// the path, the four info texts of the skin's header ("Skin-Name",
// "Author", "Contact", "Comment") and the loaded "Preview-Bitmap".
//
// Two packs are equal when their paths are (native paths compare ignoring
// case); the title shown in lists is the skin name, " - " and the path's
// name.
//
// GUI thread only.

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class FPath;
class UBitmap;
class UIDescription;

class FSkinPack : public CmObject
{
    CM_DECLARE_CLASS(FSkinPack, CmObject)
public:
    // Empty texts, no preview, a clone of path (none for null).
    explicit FSkinPack(FPath* path = nullptr);
    // The texts copied; the path cloned; the preview shared.
    FSkinPack(const FSkinPack& other);
    FSkinPack& operator=(const FSkinPack&) = delete;
    ~FSkinPack() override;

    // Another FSkinPack with an equal path; any other object: identity.
    bool isEqual(const CmObject& other) const override;

    // The header's info texts and its preview bitmap (a reference taken);
    // nothing for a null description.
    void readSkinInfo(UIDescription* description);
    void getTitle(FString& out) const;
    // Stores bitmap (may be null) with a reference taken.
    void setPreview(UBitmap* bitmap);

    FPath* getPath() const { return path.get(); }
    const FString& getSkinName() const { return skinName; }
    const FString& getAuthor() const { return author; }
    const FString& getContact() const { return contact; }
    const FString& getComment() const { return comment; }
    UBitmap* getPreview() const { return preview.get(); }

private:
    CmRef<FPath> path;
    FString skinName;
    FString author;
    FString contact;
    FString comment;
    CmRef<UBitmap> preview;
};
