/*
 * Gives the neutral answers a table falls back on where its definition overrides nothing, and the
 * colour and scheme lookups. Colours live in the cell view, not here: both accessors go through
 * the view link, so a colour set before setView has linked a view is lost.
 */
#include "gui/tables/umatrixdef.h"

#include "gui/schemes/uscheme.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"

CM_DEFINE_CLASS(UMatrixDef, CmObject)

void UMatrixDef::drawCell(UDrawDevice&, const URect&, int32_t, int32_t) {}

bool UMatrixDef::drawRowSelection(UDrawDevice&, const URect&, int32_t)
{
    return false;
}

bool UMatrixDef::activateCell(const URect&, int32_t, int32_t, bool)
{
    return false;
}

bool UMatrixDef::canFocusCell(int32_t, int32_t)
{
    return true;
}

bool UMatrixDef::setCurrentCell(int32_t, int32_t, bool)
{
    return true;
}

bool UMatrixDef::onRowSelected(int32_t)
{
    return true;
}

bool UMatrixDef::onRowDeselected(int32_t)
{
    return true;
}

// The view asks this only with kDefinitionSelection; without an override each row then counts as
// selected, and selectAll has nothing to add.
bool UMatrixDef::isRowSelected(int32_t)
{
    return true;
}

void UMatrixDef::onRowWillBeSelected(int32_t) {}

bool UMatrixDef::canAcceptDrop(UDragPack*, int32_t, int32_t)
{
    return false;
}

void UMatrixDef::acceptDrop(UDragPack*, int32_t, int32_t) {}

bool UMatrixDef::onKey(const UKeyCode&)
{
    return false;
}

bool UMatrixDef::onMouseOverCell(int32_t, int32_t)
{
    return false;
}

const char* UMatrixDef::getRowText(int32_t)
{
    return nullptr;
}

UColor UMatrixDef::getColor(int32_t index) const
{
    UMatrixClient* client = view ? view->getMatrixClient() : nullptr;
    return client ? client->getColor(index) : UColor();
}

void UMatrixDef::setColor(int32_t index, const UColor& color)
{
    if (UMatrixClient* client = view ? view->getMatrixClient() : nullptr)
        client->setColor(index, color);
}

void UMatrixDef::setColorByName(int32_t index, const char* name)
{
    UScheme* scheme = getScheme();
    // Reaches the table only when the scheme knows the name, so an unknown name leaves the old
    // entry in place.
    UColor color;
    if (scheme && name && scheme->findSkinColor(name, color))
        setColor(index, color);
}

UScheme* UMatrixDef::getScheme() const
{
    return view ? view->getScheme() : UScheme::getCurrentScheme();
}
