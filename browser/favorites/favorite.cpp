/*
 * Pairs a display name with a counted path and stores both in an attribute set. A name is chosen
 * once at construction, and both parts are replaced when a favorite is read back.
 */
#include "browser/favorites/favorite.h"

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(Favorite, CmObject)

namespace
{
constexpr const char* kFavoriteNameKey = "name";
constexpr const char* kFavoritePathKey = "path";
}  // namespace

// The given text wins; an empty one counts as none. A root path is named by its folder text, other
// paths by their own name. Without text and path the name stays empty.
Favorite::Favorite(FPath* pathToAdopt, const char* text) : path(CmRef<FPath>::adopt(pathToAdopt))
{
    if (text && *text)
    {
        name.assignCString(text);
        return;
    }
    if (!path)
        return;
    if (path->isRoot())
    {
        FTypes::String folder;
        path->getFolderText(folder);
        name.assignCString(folder.text());
    }
    else
        name.assignCString(path->getName());
}

// Both favorites share one path object, so a change made to it through one shows in the other.
Favorite::Favorite(const Favorite& other) : CmObject(other), name(other.name), path(other.path) {}

Favorite::~Favorite() = default;

bool Favorite::writeToAttributes(FAttributes& attributes)
{
    attributes.setString(kFavoriteNameKey, name, true);
    if (path)
        attributes.setObject(kFavoritePathKey, path.get(), 2);
    return true;
}

bool Favorite::readFromAttributes(FAttributes& attributes)
{
    FTypes::String text;
    attributes.getString(kFavoriteNameKey, text);
    name.assignCString(text.text());
    // Dropped first, so that a record stored without a path does not leave the old one in place.
    path.reset();
    CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getObject(kFavoritePathKey, "FPath"));
    if (FPath* stored = cmCast<FPath>(object.get()))
        path = CmRef<FPath>::retain(stored);
    return true;
}
