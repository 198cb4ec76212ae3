/*
 * Gives access to the sections below the skin root, finding or creating them on first use. The
 * cached pointers own nothing; the child list does. Code that removes a section must therefore
 * clear its cached pointer, as setHeader and setScheme do.
 */
#include "gui/skin/tree/fskinnode.h"

// Takes the cache pointer by reference, so that a section found or made here is returned directly
// by the next call.
template<class Section>
Section* FSkinNode::getSection(Section*& cached, int32_t elementId)
{
    if (cached)
        return cached;
    for (int32_t i = 0; i < getChildCount(); i++)
    {
        FTagNode* child = getChild(i);
        if (child->getElementId() == elementId)
        {
            // Only the section's own class reports the section's id.
            cached = static_cast<Section*>(child);
            return cached;
        }
    }
    auto* section = new Section;
    if (!addChild(section))
    {
        // A refused section has no owner, so it is deleted and the cache stays null.
        delete section;
        return nullptr;
    }
    cached = section;
    return cached;
}

FHeaderNode* FSkinNode::getHeader()
{
    return getSection(header, SkinElement::kHeader);
}

FResourcesNode* FSkinNode::getResources()
{
    return getSection(resources, SkinElement::kResources);
}

FSchemeNode* FSkinNode::getScheme()
{
    return getSection(scheme, SkinElement::kScheme);
}

FTemplatesNode* FSkinNode::getTemplates()
{
    return getSection(templates, SkinElement::kTemplates);
}

FScriptsNode* FSkinNode::getScripts()
{
    return getSection(scripts, SkinElement::kScripts);
}

FDefinitionsNode* FSkinNode::getDefinitions()
{
    return getSection(definitions, SkinElement::kDefinitions);
}

FTagNode* FSkinNode::findSection(int32_t elementId) const
{
    for (int32_t i = 0; i < getChildCount(); i++)
    {
        FTagNode* child = getChild(i);
        if (child->getElementId() == elementId)
            return child;
    }
    return nullptr;
}

void FSkinNode::setHeader(FHeaderNode* node)
{
    // The search covers a header that is a child but was not cached yet, so that it is replaced
    // too.
    FTagNode* current = header ? header : findSection(SkinElement::kHeader);
    // Installing the present header again must stop here, or it would be deleted below and then
    // added.
    if (current == node && node)
        return;
    header = nullptr;
    if (current)
    {
        removeChild(current);
        delete current;
    }
    if (node && addChild(node))
        header = node;
}

void FSkinNode::setScheme(FSchemeNode* node)
{
    FTagNode* current = scheme ? scheme : findSection(SkinElement::kScheme);
    if (current == node && node)
        return;
    scheme = nullptr;
    if (current)
    {
        removeChild(current);
        delete current;
    }
    if (node && addChild(node))
        scheme = node;
}
