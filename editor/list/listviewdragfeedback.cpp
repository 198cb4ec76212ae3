/*
 * Shows what a drag over the list view would do: a frame around the row under the pointer and a
 * label naming the action. Each drawFeedback() call leads to update(), which turns the modifier
 * keys into options through applyModifiers(), has the subclass rebuild its label in updateText(),
 * and then finds and frames the target row. The options filled on the way, among them target,
 * merge and insertAtTarget, describe the drop as it stands at that moment.
 */
#include "editor/list/listviewdragfeedback.h"

#include <cstdio>
#include <strings.h>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/import/importitems.h"
#include "browser/import/pathimportitem.h"
#include "browser/import/vstsamplespack.h"
#include "browser/nodes/iprogramitem.h"
#include "editor/list/vslistview.h"
#include "engine/zones/vstsample.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/views/udrawport.h"
#include "io/paths/fnpath.h"

namespace
{

// Bit masks tested against the pack's modifiers; both can be set at once, as in the value 5.
constexpr int32_t kListDragShift = 1;
constexpr int32_t kListDragCommand = 4;

// The item stands for a program: it offers the program-item face, or it is
// a path item naming a ".fxp" file.
bool isListDragProgram(CmObject* element)
{
    if (cmQuery<IProgramItem>(element))
        return true;
    // Each failed cast leaves a null path, so an element of another kind ends as false. The
    // extension is compared without regard to case, so "FXP" counts too.
    auto* item = cmCast<PathImportItem>(element);
    auto* path = item ? cmCast<FNPath>(item->getPath()) : nullptr;
    FTypes::String extension;
    return path && path->getExtension(extension) && extension.text() && strcasecmp(extension.text(), "fxp") == 0;
}

}  // namespace

// Takes over one reference to items: none is added here, yet the destructor releases one.
ListViewDragFeedback::ListViewDragFeedback(IVstSampler* sampler, ImportItems* items) : options(sampler), items(items)
{
    brush = UBrush::UBrushNamed(UColor::kWhite);
    if (!items)
        return;
    // One program is enough to decide how the whole drag is treated, so the scan stops at the
    // first.
    for (auto* node = items->getItems().getHead(); node && !hasPrograms; node = node->next)
        hasPrograms = node->element && isListDragProgram(node->element);
}

ListViewDragFeedback::~ListViewDragFeedback()
{
    if (items)
        items->decrementRefCount();
}

void ListViewDragFeedback::drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where)
{
    // Over a view of another kind nothing is updated, and the label and options keep their last
    // values.
    if (auto* list = dynamic_cast<VsListView*>(view))
        update(pack, list, where);
}

void ListViewDragFeedback::applyModifiers(int32_t modifiers, bool copyTest)
{
    copy = copyTest;
    options.copyZones = copy;
    // Command forces merge off, whatever shift says. Without it, programs with no key held replace
    // and with shift merge, while other items do the reverse.
    const bool command = (modifiers & kListDragCommand) != 0;
    const bool shift = (modifiers & kListDragShift) != 0;
    options.insertAtTarget = command;
    // Programs replace the target's content unless shift asks to merge;
    // anything else merges unless shift asks to replace.
    options.merge = command ? false : (hasPrograms ? shift : !shift);
    // Has to come last, since the label is built from the copy flag and the options set above.
    updateText();
}

void ListViewDragFeedback::update(UDragPack* pack, VsListView* view, const FTypes::Point& where)
{
    const int32_t modifiers = pack ? pack->getModifiers() : 0;
    applyModifiers(modifiers, pack && pack->isCopy(modifiers));
    // Cleared first, so that a pointer beyond the rows leaves no target from an earlier call.
    options.target = nullptr;
    if (!view)
        return;
    const UPoint point(where.x, where.y);
    const int32_t row = view->rowAtPoint(point);
    if (row < 0 || row >= view->countRows())
        return;
    CRect frame;
    options.target = view->itemAtPoint(point, &frame);
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(view));
    port->setPen(UPen(UColor::UColorNamed(UColor::kWhite)));
    port->frameRect(frame);
    // One unit larger on each side than the row: a frame of 10, 20, 110, 40 gives 9, 19, 111, 41.
    // drawnRect gathers these areas over all rows framed so far.
    URect drawn(frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
    if (drawnRect.isEmpty())
        drawnRect = drawn;
    else
        drawnRect.unite(drawn);
}

ListViewSamplesFeedback::ListViewSamplesFeedback(IVstSampler* sampler, VstSamplesPack* pack)
    : ListViewDragFeedback(sampler, nullptr), pack(pack)
{
    // The base class was given null, so its scan for programs did not run; its destructor releases
    // this list.
    items = ImportItems::createOwning();
    if (pack)
        items->add(pack);
    updateText();
}

void ListViewSamplesFeedback::updateText()
{
    // Without a pack the count is 0 and the label takes the plural form, "Move 0 Samples".
    const int32_t count = pack ? pack->getSampleCount() : 0;
    // A long sample name is cut to fit, since snprintf writes at most 159 characters and the end
    // mark.
    char text[160];
    if (count == 1)
    {
        const VstSample* zone = pack->getZone(0);
        std::snprintf(text, sizeof text, copy ? "Copy Sample %s" : "Move Sample %s", zone ? zone->name() : "");
    }
    else
        std::snprintf(text, sizeof text, copy ? "Copy %d Samples" : "Move %d Samples", int(count));
    FTypes::String label(text);
    if (options.insertAtTarget)
        label.appendCString("\ninto new Folder");
    setLabel(label.text());
    // Zones always merge into their target.
    options.merge = true;
}

ListViewImportFeedback::ListViewImportFeedback(IVstSampler* sampler, ImportItems* items)
    : ListViewDragFeedback(sampler, items)
{
    updateText();
}

void ListViewImportFeedback::updateText()
{
    // -1 stands for an unknown count and gives the plain "Import" label, as an empty list does.
    const int32_t count = items ? items->getSampleCount() : -1;
    char text[64];
    if (!items || items->getItems().isEmpty() || count == -1)
        std::snprintf(text, sizeof text, "Import");
    else if (count == 1)
        std::snprintf(text, sizeof text, "Import 1 item");
    else
        std::snprintf(text, sizeof text, "Import %d items", int(count));
    FTypes::String label(text);
    // Tested before merge, because command also switches merge off and the label would otherwise
    // read "(Replace)".
    if (options.insertAtTarget)
        label.appendCString("\ninto new Folder");
    else if (options.merge)
        label.appendCString("\n(Merge)");
    else
        label.appendCString("\n(Replace)");
    setLabel(label.text());
}
