#pragma once
// FComponentDescription: one registered component class of the component
// registry: category, name, cardinality, class id and, for a built-in
// component, the function that makes an instance. Descriptions are ordered
// by category, then name (default case mode), which is the order of the
// registry's list.
//
// Every text accessor answers "" for an empty field. The class is not in
// the class registry (its class record is CmObject's).

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/fuid.h"
#include "base/text/ftypesstring.h"

class FPath;

class FComponentDescription : public CmObject
{
public:
    // Makes an instance of a built-in component: (context, description).
    using CreateFunction = CmObject* (*)(FUnknown* context, FComponentDescription* description);

    // Cardinality of a component that may have any number of instances.
    static constexpr int32_t kManyInstances = 0x7FFFFFFF;
    // The maker's constants of the built-in components.
    static constexpr const char* kVendor = "Morvalden";
    static constexpr const char* kVendorUrl = "";
    static constexpr const char* kVendorEmail = "";

    FComponentDescription() = default;
    FComponentDescription(const char* category, const char* name, int32_t cardinality, CreateFunction create,
                          const FUID* classId);
    // Copies every field (the create function too); count 1.
    FComponentDescription(const FComponentDescription& other);
    FComponentDescription& operator=(const FComponentDescription&) = delete;
    ~FComponentDescription() override = default;

    const char* getClassName() const override { return "FComponentDescription"; }
    bool isClass(const char* className) const override;
    bool isKindOf(const char* className) const override;
    CmObject* clone() const override { return new FComponentDescription(*this); }
    // Category, then name (default case mode): 0, 1 or -1. Against an
    // object that is no description, CmObject's order.
    int32_t compare(const CmObject& other) const override;

    virtual const char* getName() const;
    virtual void setName(const char* text);
    virtual const char* getCategory() const;
    virtual const FUID* getClassID() const { return &classId; }
    virtual int32_t getCardinality() const { return cardinality; }
    virtual const char* getVendor() const;
    virtual const char* getVendorUrl() const;
    virtual const char* getVendorEmail() const;
    // The host bundle's name recorded by the platform start-up.
    virtual const char* getModuleName() const;
    // The bundle's "Contents" folder descended by the bundle name (a file);
    // one path shared by every built-in component, made on first use.
    virtual const FPath* getModulePath() const;
    // The create function's instance; a non-null one makes the component
    // available.
    virtual CmObject* createInstance(FUnknown* context);

    // The serial: a program-wide number given on the first call (1, 2, ...).
    int32_t getSerial();
    // Text of the services table: 1 name, 2 vendor, 3 module name, 4 the
    // module's folder without its closing '/', 5 web address, 6 e-mail,
    // 7 version; "" otherwise. Column 4's text lives in one static string,
    // valid until the next call.
    const char* getColumnText(int32_t column) const;

    bool isAvailable() const { return available; }
    void setAvailable(bool value) { available = value; }
    uint32_t getClassFlags() const { return classFlags; }
    void setClassFlags(uint32_t flags) { classFlags = flags; }
    const char* getSubCategories() const { return textOf(subCategories); }
    void setSubCategories(const char* text) { subCategories.assignCString(text); }
    const char* getVersion() const { return textOf(version); }
    void setVersion(const char* text) { version.assignCString(text); }
    const char* getSdkVersion() const { return textOf(sdkVersion); }
    void setSdkVersion(const char* text) { sdkVersion.assignCString(text); }
    const char* getRelativeLocation() const { return textOf(relativeLocation); }
    void setRelativeLocation(const char* text) { relativeLocation.assignCString(text); }
    CreateFunction getCreateFunction() const { return create; }

protected:
    static const char* textOf(const FTypes::String& text) { return text.text() ? text.text() : ""; }

    uint32_t classFlags = 0;
    FTypes::String subCategories;
    FTypes::String version;
    FTypes::String sdkVersion;
    FTypes::String relativeLocation;
    CreateFunction create = nullptr;
    int32_t cardinality = 1;
    FTypes::String name;
    FTypes::String category;
    FUID classId;
    int32_t serial = -1;
    bool available = true;
};
