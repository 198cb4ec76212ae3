#pragma once
// The section nodes below the root of a skin tree: plain containers that keep
// only the base fields. The root makes them on demand (FSkinNode).

#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/skinelementtable.h"

// "header": info, include, bitmap and translations elements.
class FHeaderNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FHeaderNode; }
    int32_t getElementId() const override { return SkinElement::kHeader; }
};

// "resources": bitmaps, cursors, shapes, custom settings and the like.
class FResourcesNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FResourcesNode; }
    int32_t getElementId() const override { return SkinElement::kResources; }
};

// "scheme": the colours, sizes, fonts and cursors a skin gives the scheme.
class FSchemeNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FSchemeNode; }
    int32_t getElementId() const override { return SkinElement::kScheme; }
};

// "scripts": script elements.
class FScriptsNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FScriptsNode; }
    int32_t getElementId() const override { return SkinElement::kScripts; }
};

// "definitions": define elements.
class FDefinitionsNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FDefinitionsNode; }
    int32_t getElementId() const override { return SkinElement::kDefinitions; }
};

// "templates": template elements.
class FTemplatesNode : public FTagNode
{
public:
    FTagNode* newInstance() const override { return new FTemplatesNode; }
    int32_t getElementId() const override { return SkinElement::kTemplates; }
};
