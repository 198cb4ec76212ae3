#pragma once
// FXmlReference: the placeholder of a later mention of an object written in
// full elsewhere. It answers for the instance placeholder it targets, and
// null for ever when the reader never resolved it.
//
// A reference normally holds its target. A reference that lies inside its
// target's own tree (an object referring to itself or to an object that
// contains it) must not, or the instance, its tree and the reference keep
// each other alive for ever: such a reference points at its target without
// holding it and answers null once the target is gone.

#include <cstdint>

#include "io/archives/fxmlinstance.h"

class FXmlReference : public FXmlObject
{
    CM_DECLARE_CLASS(FXmlReference, FXmlObject)
public:
    FXmlReference() = default;
    explicit FXmlReference(int64_t id) : FXmlObject(id) {}
    // Same ID and target, holding the target as the original does.
    FXmlReference(const FXmlReference& other);
    ~FXmlReference() override;

    CmObject* getObject() override { return target ? target->getObject() : nullptr; }
    FAttributes* getAttributes() override { return target ? target->getAttributes() : nullptr; }

    FXmlInstance* getTarget() const { return target; }
    // Takes a reference on the new target and releases the old one.
    void setTarget(FXmlInstance* instance);
    // Points at the instance without holding it (see above); the old target
    // is let go.
    void setWeakTarget(FXmlInstance* instance);
    bool holdsTarget() const { return target && !weak; }
    // For readers: targets an instance found by ID, holding it only when the
    // instance was begun after the instance this reference lies in (read
    // orders, see FXmlObject). Every holding edge then leads to a later
    // instance, so placeholders never hold each other in a ring; a mention of
    // an enclosing or earlier instance only points at it.
    void attachTo(FXmlInstance* instance);

private:
    friend class FXmlInstance;
    void targetGone()
    {
        target = nullptr;
        weak = false;
    }
    void dropTarget();

    FXmlInstance* target = nullptr;
    bool weak = false;
};
