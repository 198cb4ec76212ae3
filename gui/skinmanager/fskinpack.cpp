/*
 * Holds what is known about one skin: a cloned path, which alone decides equality, and the header
 * texts and preview once readSkinInfo has run. The manager also builds packs as mere search keys,
 * so isEqual must not depend on the texts.
 */
#include "gui/skinmanager/fskinpack.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/skin/description/uidescription.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(FSkinPack, CmObject)

FSkinPack::FSkinPack(FPath* source)
{
    if (source)
        path = CmRef<FPath>::adopt(static_cast<FPath*>(source->clone()));
}

FSkinPack::FSkinPack(const FSkinPack& other)
    : CmObject(other), skinName(other.skinName), author(other.author), contact(other.contact), comment(other.comment),
      preview(other.preview)
{
    if (other.path)
        path = CmRef<FPath>::adopt(static_cast<FPath*>(other.path->clone()));
}

FSkinPack::~FSkinPack() = default;

bool FSkinPack::isEqual(const CmObject& other) const
{
    const auto* pack = dynamic_cast<const FSkinPack*>(&other);
    if (!pack)
        return &other == this;
    // Two packs without a path are equal, and one with a path never equals one without; past this
    // point both paths exist.
    if (!path || !pack->path)
        return !path && !pack->path;
    return path->isEqual(*pack->path);
}

void FSkinPack::readSkinInfo(UIDescription* description)
{
    if (!description)
        return;
    description->getInfo("Skin-Name", &skinName);
    description->getInfo("Author", &author);
    description->getInfo("Contact", &contact);
    description->getInfo("Comment", &comment);
    setPreview(description->getPreviewBitmap());
}

void FSkinPack::getTitle(FString& out) const
{
    // Without a skin name the separator still leads, as in " - skin.xml".
    out = skinName;
    out.appendCString(" - ");
    if (path && path->getName())
        out.appendCString(path->getName());
}

void FSkinPack::setPreview(UBitmap* bitmap)
{
    preview = CmRef<UBitmap>::retain(bitmap);
}
