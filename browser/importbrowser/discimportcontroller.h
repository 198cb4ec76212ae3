#pragma once
// DiscImportController: the value container of a disc import panel. The
// class is registered so that it can be named and cloned, but the import
// browser never makes one: its sub-controller "disc" stays null, and
// showing the disc tree does not reach it.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/controllers/uvaluecontainer.h"

class FMessage;

class DiscImportController : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS(DiscImportController, CmObject)
public:
    explicit DiscImportController(int32_t discKind = 0) : kind(discKind) {}
    // The values (cloned) and the number.
    DiscImportController(const DiscImportController& other) = default;
    DiscImportController& operator=(const DiscImportController&) = delete;
    ~DiscImportController() override = default;

    CmObject* getObject() override { return this; }
    // Both faces' messages go to the object.
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }
    int32_t getKind() const { return kind; }

private:
    int32_t kind = 0;
};
