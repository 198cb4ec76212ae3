#pragma once
// GModel: a named, reference-counted model object. Tree informers show it by
// its name and icon; the preference items derive from it. The name travels
// in the class-tagged object archive and, in the attribute form, as the
// string attribute "Name".

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UBitmap;

class GModel : public CmObject
{
    CM_DECLARE_CLASS(GModel, CmObject)
public:
    // Null gives the empty name.
    explicit GModel(const char* name = nullptr);
    GModel(const GModel& other) : CmObject(other), name(other.name) {}
    GModel& operator=(const GModel&) = delete;
    ~GModel() override = default;

    // The name in the archive's string form; true when the archive's status
    // is clean afterwards.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // "Name" as a copied text; what the store answers.
    bool writeToAttributes(FAttributes& attributes) override;
    // False, and the name unchanged, when "Name" is missing or not text.
    bool readFromAttributes(FAttributes& attributes) override;

    virtual void setName(const char* text) { name = text ? text : ""; }
    virtual const FString& getName() const { return name; }
    // The icon a tree shows for the model; none here.
    virtual UBitmap* getIcon() const { return nullptr; }

private:
    FString name;
};
