#pragma once
// FXmlReference: the placeholder of a later mention of an object written in
// full elsewhere. It answers for the instance placeholder it targets, and
// null for ever when the reader never resolved it.

#include <cstdint>

#include "io/attributes/fxmlinstance.h"

class FXmlReference : public FXmlObject
{
    CM_DECLARE_CLASS(FXmlReference, FXmlObject)
public:
    FXmlReference() = default;
    explicit FXmlReference(int64_t id) : FXmlObject(id) {}
    // Same ID and target, with a reference of its own on the target.
    FXmlReference(const FXmlReference& other);
    ~FXmlReference() override;

    CmObject* getObject() override { return target ? target->getObject() : nullptr; }
    FAttributes* getAttributes() override { return target ? target->getAttributes() : nullptr; }

    FXmlInstance* getTarget() const { return target; }
    // Takes a reference on the new target and releases the old one.
    void setTarget(FXmlInstance* instance);

private:
    FXmlInstance* target = nullptr;
};
