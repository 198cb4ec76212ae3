/*
 * Implements a section that takes its expansion view in as a child when it opens and out again
 * when it closes. A click in the title strip goes through setExpandedWithModifiers(), which
 * chooses between this section, the whole group and an exclusive expansion; all three end in
 * setExpanded(). The expansion is either handed in or built there from the template, which needs
 * the controller. Height changes are passed to the parent through placeSelf() and placeChild(), so
 * enclosing sections can follow.
 */
#include "gui/containers/uexpandview.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/text/ulabel.h"
#include "gui/values/interfaces/icontroller.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS(UExpandView, UView)

namespace
{
// Depth first, with a section listed before those nested inside it.
void collectSections(UView* view, std::vector<UExpandView*>& out)
{
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        if (UExpandView* section = cmCast<UExpandView>(child))
            out.push_back(section);
        collectSections(child, out);
    }
}
}  // namespace

UExpandView::UExpandView(const FTypes::Rect& rect, int32_t options, const char* title)
    : UView(rect), options(options), titleHeight(rect.bottom - rect.top), title(title)
{
    if (options & kTitle)
        UView::addChild(new ULabel(FTypes::Rect(5, 0, 40, 20), title, 1, ULabel::kAutoWidth));
}

UExpandView::~UExpandView()
{
    // An expansion that is a child at this point is left to the base class; a detached one is
    // still held by this section alone.
    if (expansion && expansion->getParent() != this)
        expansion->release();
    if (controller)
        controller->release();
}

CmObject* UExpandView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UExpandView* copy = new UExpandView(getRect(), options, title.text());
    // The constructor takes the title height from the frame, which in an expanded section includes
    // the expansion, so the real height replaces it here.
    copy->titleHeight = titleHeight;
    copy->templateName = templateName;
    copy->identifier = identifier;
    copy->setName(getName().text());
    copy->setAttachment(getAttachment());
    return copy;
}

void UExpandView::setTemplate(const char* name, IController* newController)
{
    if (!templateName.isEmpty() || controller)
        return;
    templateName = name;
    controller = newController;
    if (controller)
        controller->retain();
    // Expanding may build the view at once, so the template name and the controller have to be
    // stored before this.
    if (options & kExpandWhenReady)
        setExpanded(true);
}

void UExpandView::setExpansionView(UView* view)
{
    if (expansion)
    {
        // The caller has handed over its reference either way, so a view that is not taken is
        // released.
        if (view)
            view->release();
        return;
    }
    expansion = view;
    if (options & kExpandWhenReady)
        setExpanded(true);
}

void UExpandView::placeSelf(const FTypes::Rect& rect, bool redraw)
{
    // Going through the parent lets a container react to the new height, as placeChild() below
    // does for an expansion.
    if (UView* parent = getParent())
        parent->placeChild(this, rect, redraw);
    else
        setRect(rect, redraw);
}

bool UExpandView::setExpanded(bool state)
{
    if (state == expanded)
        return true;
    if (!state)
    {
        if (!expansion)
            return false;
        UView::removeChild(expansion);
        // Without a controller the view could not be built again, so it is then kept even when
        // kStaticExpand is not set.
        if (!(options & kStaticExpand) && controller)
        {
            FMessage reset("Reset State");
            reset.setObject("Parent", this, 0);
            controller->handleMessage(&reset);
            expansion->release();
            expansion = nullptr;
        }
        const URect& frame = getRect();
        placeSelf(FTypes::Rect(frame.left, frame.top, frame.right, frame.top + titleHeight), true);
    }
    else
    {
        if (!expansion)
        {
            if (!controller)
                return false;
            UIWizard* wizard = UIWizard::getCurrentOrShared();
            expansion = wizard->createViewByName(templateName.text(), controller, nullptr);
            if (!expansion)
                return false;
        }
        const URect& r = expansion->getRect();
        // Full width, right below the strip, with its own height kept: a title height of 20 and an
        // expansion 80 high give 20 to 100.
        expansion->setRect(FTypes::Rect(0, titleHeight, getWidth(), titleHeight + (r.bottom - r.top)), false);
        UView::addChild(expansion);
        // The children are not laid out while the section grows around them; the earlier setting
        // is put back because it may have been on already.
        const bool kept = hasNoChildLayout();
        setNoChildLayout(true);
        sizeToFit(0, 0);
        setNoChildLayout(kept);
    }
    invalidate();
    // Set last, so that the failing returns above leave the state as it was and placeChild() does
    // not refit the section while it is still opening.
    expanded = state;
    return true;
}

bool UExpandView::setExpandedWithModifiers(bool state, uint32_t modifiers)
{
    // Command is tested first and wins when Option is held as well.
    if (modifiers & kCommandKey)
        return setExpanded(state);
    if (modifiers & kOptionKey)
        setAllExpanded(state);
    else if (state)
        expandExclusively();
    else
        setExpanded(false);
    return true;
}

UView* UExpandView::findGroup() const
{
    for (UView* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
    {
        FMessage aware("UExpandViewAware");
        if (ancestor->handleMessage(&aware) == 1)
            return ancestor;
    }
    return nullptr;
}

bool UExpandView::hasGroupSiblings(std::vector<UExpandView*>& out) const
{
    // Appends to out without clearing it, so callers pass an empty list. Without a group nothing
    // is added, and setAllExpanded() then puts in this section itself.
    if (UView* group = findGroup())
        collectSections(group, out);
    return out.size() > 1;
}

void UExpandView::expandExclusively()
{
    std::vector<UExpandView*> sections;
    // The list is taken before this section opens, so sections inside a newly built expansion are
    // not in it and keep their state.
    hasGroupSiblings(sections);
    setExpanded(true);
    for (UExpandView* section : sections)
        if (section != this)
            section->setExpanded(false);
}

void UExpandView::setAllExpanded(bool state)
{
    std::vector<UExpandView*> sections;
    if (!hasGroupSiblings(sections) && sections.empty())
        sections.push_back(this);
    for (UExpandView* section : sections)
        section->setExpanded(state);
}

bool UExpandView::onMouseDown(const FTypes::Point& where)
{
    if (UView::onMouseDown(where))
        return true;
    UController* shell = UController::get();
    if (shell && shell->getCaptureView())
        return false;
    // With a title height of 20, clicks at y 0 to 19 toggle the section and those from 20 on do
    // not.
    if (!(options & kTitleExpand) || where.y >= titleHeight)
        return false;
    setExpandedWithModifiers(!expanded, PlatformInput::get().modifiers);
    return true;
}

bool UExpandView::containsView(UView* view)
{
    if (UView::containsView(view))
        return true;
    // A collapsed section still answers for its detached expansion and everything inside it.
    return expansion && expansion->getParent() != this && (view == expansion || expansion->containsView(view));
}

bool UExpandView::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    if (!UView::placeChild(child, rect, redraw))
        return false;
    // When the expansion gets a new height the section follows: a title height of 20 and an
    // expansion now 120 high make it 140 high.
    if (child == expansion && expanded)
    {
        const URect& frame = getRect();
        const URect& r = expansion->getRect();
        placeSelf(FTypes::Rect(frame.left, frame.top, frame.right, frame.top + titleHeight + (r.bottom - r.top)), true);
    }
    return true;
}
