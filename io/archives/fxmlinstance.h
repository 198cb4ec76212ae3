#pragma once
// FXmlInstance: the placeholder of an object written in full. It holds the
// class name and the attribute tree read for the object and creates the
// object on the first getObject(); the creation is tried once.

#include <cstdint>
#include <vector>

#include "base/attributes/fxmlobject.h"
#include "base/text/ftypesstring.h"

class FXmlReference;

class FXmlInstance : public FXmlObject
{
    CM_DECLARE_CLASS(FXmlInstance, FXmlObject)
public:
    FXmlInstance() = default;
    // Adopts the caller's reference to tree (may be null).
    FXmlInstance(int64_t id, const char* className, FAttributes* tree);
    // Same ID, object and tree (a reference of its own on each), a copy of
    // the class name.
    FXmlInstance(const FXmlInstance& other);
    ~FXmlInstance() override;

    // Without an object and with a tree: creates the named class through the
    // class registry and lets it read itself from the tree; an object that
    // refuses is released. Either way the tree is then released. The new
    // object is held before it reads, so a tree that refers back to this
    // placeholder finds the object being read instead of creating another.
    CmObject* getObject() override;
    // The tree; null once getObject() ran.
    FAttributes* getAttributes() override { return tree; }

    const char* getObjectClassName() const { return className.text(); }
    void setObjectClassName(const char* name) { className.assignCString(name); }
    // Adopts the caller's reference; the old tree is released.
    void setAttributes(FAttributes* newTree);

private:
    friend class FXmlReference;
    // References that point here without holding this placeholder (those
    // inside its own tree or below it); they are told when it goes.
    std::vector<FXmlReference*> weakReferrers;
    CmObject* object = nullptr;
    FAttributes* tree = nullptr;
    FTypes::String className;
};
