#pragma once
// FIncludeNode: a skin file the header includes ("include", id 5), merged
// when its condition is empty or true. The file path is the name, held with
// "/" and written with "\". The compiled form is name and data, with the
// condition in its tail.
//
// FTranslationsNode ("translations", id 26): a translation file the header
// names; read and written like an include.

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

class FIncludeNode : public FTagNode
{
public:
    FIncludeNode() = default;

    // "file" (every "\" taken as "/") and "condition".
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    bool readCompiledTail(FStream& stream) override;
    bool writeCompiledTail(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FIncludeNode; }
    int32_t getElementId() const override { return SkinElement::kInclude; }

    const char* getCondition() const { return condition.text() ? condition.text() : ""; }

private:
    FString condition;
};

class FTranslationsNode : public FIncludeNode
{
public:
    FTagNode* newInstance() const override { return new FTranslationsNode; }
    int32_t getElementId() const override { return SkinElement::kTranslations; }
};
