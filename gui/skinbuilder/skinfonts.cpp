/*
 * Finds the font for a font element, or for a node inside one, by trying the element's own faces
 * before the scheme's font of the same name.
 */
#include "gui/skinbuilder/skinfonts.h"

#include <cstring>

#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/settings/fschemeentrynodes.h"
#include "gui/skin/tree/skinelementtable.h"

bool getFontOfNode(const FTagNode* fontNode, UFont* out)
{
    auto* node = dynamic_cast<const FFontNode*>(fontNode);
    if (!node || !out)
        return false;
    if (node->getNamedFont(*out) || node->getFamilyFont(*out))
        return true;
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme || !*node->getName())
        return false;
    for (int32_t index = 0; index < UScheme::kFontCount; ++index)
    {
        const char* name = UScheme::fontName(index);
        if (!name || std::strcmp(name, node->getName()) != 0)
            continue;
        const UFont* schemeFont = scheme->getFont(index);
        // The first matching name decides: without a font for it the search ends.
        if (!schemeFont)
            return false;
        // Works on a copy, so the scheme's own font is not changed by the node's settings.
        UFont font(*schemeFont);
        // Black and style 0 count as not given and keep what the scheme font has, while the mode
        // is replaced in either case.
        if (node->getColor().notEquals(UColor::UColorNamed(UColor::kBlack)))
            font.setColor(node->getColor());
        if (node->getStyle() != 0)
            font.setStyle(node->getStyle());
        font.setMode(node->getMode());
        *out = font;
        return true;
    }
    return false;
}

bool getEnclosingFont(const FTagNode* node, UFont* out)
{
    // Without an enclosing element the cast in getFontOfNode yields null, which gives false.
    return node && getFontOfNode(node->findAncestor(SkinElement::kFont), out);
}
