#pragma once
// Favorite: one favourite folder or file of the browser, a leaf of the
// favourites tree. It keeps a display name and the path it stands for (one
// reference; may be null). Attribute form: "name" and, only when there is a
// path, "path" (an object of class "FPath").
//
// Main thread only.

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class FPath;

class Favorite : public CmObject
{
    CM_DECLARE_CLASS(Favorite, CmObject)
public:
    // For creation by class name: no path, no name.
    Favorite() = default;
    // Takes over the caller's reference to path (null allowed). An empty name
    // takes the path's last component, or for a root path its folder text.
    Favorite(FPath* path, const char* name);
    Favorite(const Favorite& other);
    Favorite& operator=(const Favorite&) = delete;
    ~Favorite() override;

    const char* getName() const { return name.text() ? name.text() : ""; }
    void setName(const char* text) { name.assignCString(text); }
    FPath* getPath() const { return path.get(); }

    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    FString name;
    CmRef<FPath> path;
};
