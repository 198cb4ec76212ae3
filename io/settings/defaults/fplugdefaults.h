#pragma once
// FPlugDefaults: a settings pool of a component's own, made on request
// through the host classes, that loads from and saves to an XML attribute
// file of the component's choosing. It answers the class questions exactly
// as FDefaultPool; a clone is a plain FDefaultPool.
//
// Host classes (registered when the application object starts):
//   IPlugDefaults              a new FPlugDefaults, the caller's reference
//   IDefaultPool, IDefaultPool2 the program-wide pool's face, no reference
//                              taken (null when there is no pool)

#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/iplugdefaults.h"

class FPlugDefaults : public FDefaultPool, public IPlugDefaults
{
public:
    FPlugDefaults() = default;
    FPlugDefaults(const FPlugDefaults&) = delete;
    FPlugDefaults& operator=(const FPlugDefaults&) = delete;
    ~FPlugDefaults() override = default;

    // IPlugDefaults::iid: the IPlugDefaults face; either pool identifier: the
    // IDefaultPool2 face; both with a reference taken. Anything else as
    // CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    CmObject* clone() const override { return new FDefaultPool(*this); }

    // Reads the pool from the file as FDefaultPool::readFile does with
    // "Defaults"; true when read.
    bool loadFromFile(const char* fileName, const char* rootName) override;
    // Writes the pool safely; true when the new file is in place.
    bool saveToFile(const char* fileName, const char* rootName) override;
};
