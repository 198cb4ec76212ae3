#pragma once
// FSkinNode: the root of a skin tree ("skin", id 2). It keeps the owning
// description and caches its six section children, each of which it owns as
// a child (not through the cached pointer).

#include "gui/skin/tree/fsectionnodes.h"

class FSkinNode : public FTagNode
{
public:
    // description may be null (a root made by the element factory).
    explicit FSkinNode(UIDescription* description = nullptr) : description(description) {}

    FTagNode* newInstance() const override { return new FSkinNode; }
    int32_t getElementId() const override { return SkinElement::kSkin; }
    UIDescription* getDescription() const override { return description; }

    // The section node, never null: the cached one, else the first child of
    // the section's id, else a new one appended to the children.
    FHeaderNode* getHeader();
    FResourcesNode* getResources();
    FSchemeNode* getScheme();
    FTemplatesNode* getTemplates();
    FScriptsNode* getScripts();
    FDefinitionsNode* getDefinitions();

    // The section child of that id if there is one; never creates it.
    FTagNode* findSection(int32_t elementId) const;

    // Replaces the header: the current one is removed and destroyed, the new
    // one is appended and cached. Null only removes the current one.
    void setHeader(FHeaderNode* node);
    // Replaces the scheme section the same way; the compiled reader installs
    // the scheme it reads with it.
    void setScheme(FSchemeNode* node);

private:
    template<class Section>
    Section* getSection(Section*& cached, int32_t elementId);

    UIDescription* description;
    FHeaderNode* header = nullptr;
    FResourcesNode* resources = nullptr;
    FSchemeNode* scheme = nullptr;
    FTemplatesNode* templates = nullptr;
    FScriptsNode* scripts = nullptr;
    FDefinitionsNode* definitions = nullptr;
};
