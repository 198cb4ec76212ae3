#pragma once
// UValueLinker: keeps several values (the targets) at the normalised position
// of one source value. Whenever the source changes, every target is set to
// the source's normalised value and its controller hears it. The linker owns
// neither the source nor the targets: a target must be removed before it is
// destroyed; a source that is destroyed is simply forgotten, the targets
// keeping their last values.

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class UValue;

class UValueLinker : public CmObject
{
    CM_DECLARE_CLASS(UValueLinker, CmObject)
public:
    UValueLinker() = default;
    // The same targets and the same source, followed as a dependent of its
    // own.
    UValueLinker(const UValueLinker& other);
    UValueLinker& operator=(const UValueLinker&) = delete;
    ~UValueLinker() override;

    // Follows the new source (null: none) and copies it to the targets.
    void setSource(UValue* value);
    UValue* getSource() const { return source; }
    // Appends a value not yet listed (null is ignored); with a source, all
    // targets are set from it again.
    void addTarget(UValue* value);
    void removeTarget(UValue* value);
    int32_t getTargetCount() const { return targets.getCount(); }

    // From the source only: its destruction (2) forgets it; any other notice
    // copies it to the targets.
    void update(CmObject* subject, int32_t message) override;

private:
    void copyToTargets();

    CmLinkedList targets;
    UValue* source = nullptr;
};
