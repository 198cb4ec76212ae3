/*
 * Keeps a view and the window around it in step. Setters store their value in the view and, while
 * it is the only child of its window, pass it on, so that a later window can be given the same
 * settings. windowize leaves the old window through a nested call with kind 0, makes the new one,
 * hands it the stored settings and only then becomes its child. The kind is remembered in the
 * defaults group under the storage name. Messages reach the controller through offerToController
 * or, for a view that shares its window, directly, with checks that keep them from circling back.
 */
#include "gui/dialogs/ubaseview.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/dialogs/udialog.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS_RECORD(UBaseView, UView, nullptr, 0)

namespace
{

UTranslatableText alwaysOnTopText{"Always on Top"};

// Null without a pool or a name; callers then simply go without a stored kind.
FDefaults* defaultsGroup(const char* name)
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool && name && *name ? pool->getGroup(name, 0, true) : nullptr;
}

// A window whose only child is a content base view lets that view finish
// its close.
const bool closeContentInstalled = []
{
    // Installed while statics are initialised; the constant exists only to run this lambda. The
    // answer tells the caller whether the content was a base view and has dealt with the close.
    UWindowHooks::get().closeContent = [](UView* content)
    {
        auto* base = cmCast<UBaseView>(content);
        if (base)
            base->closeWindow();
        return base != nullptr;
    };
    return true;
}();

}  // namespace

UBaseView::UBaseView(const FTypes::Rect& frame, uint32_t windowStyle, const char* name)
    : UView(frame, name), windowStyle(windowStyle)
{
}

// The explicit sizeLimits() replaces the member's default of 80, 20, 10000, 10000 with an empty
// rectangle.
UBaseView::UBaseView() : UView(FTypes::Rect(), nullptr), sizeLimits() {}

UBaseView::~UBaseView()
{
    // Children go first, while this view's members and its controller reference are still there
    // for anything their removal calls.
    removeAll();
    if (controller)
        controller->release();
}

CmObject* UBaseView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The copy is in no window, although it takes over windowKind below. Children are not copied
    // here.
    UBaseView* copy = new UBaseView(getRect(), windowStyle, getName().text());
    copy->windowKind = windowKind;
    copy->options = options;
    copy->storageName = storageName;
    copy->helpTopic = helpTopic;
    copy->templateName = templateName;
    copy->idealRect = idealRect;
    copy->sizeLimits = sizeLimits;
    copy->background = background;
    copy->flags = flags;
    copy->scheme = scheme;
    copy->controller = controller;
    // The pointer was assigned directly, past setController, so the reference that the copy's
    // destructor releases is taken here.
    if (controller)
        controller->retain();
    return copy;
}

const char* UBaseView::getStorageName()
{
    // The derived name is stored on first use and then stays. A plain UBaseView is left without
    // one here, because its name would be shared by unrelated views; setController fills it in.
    if (storageName.isEmpty() && !CmObject::isSameName(getClassName(), "UBaseView"))
        storageName = getClassName();
    return storageName.text() ? storageName.text() : "";
}

void UBaseView::setController(IController* newController)
{
    if (newController == controller)
        return;
    // Retained before the old one is released, in case the old controller holds the last reference
    // to the new one.
    if (newController)
        newController->retain();
    if (controller)
        controller->release();
    controller = newController;
    // Only an empty name is filled, so a later controller does not move the view to another
    // defaults group.
    if (storageName.isEmpty() && controller && CmObject::isSameName(getClassName(), "UBaseView"))
        if (CmObject* object = controller->getObject())
            storageName = object->getClassName();
}

UScheme* UBaseView::getScheme()
{
    return scheme ? scheme : UView::getScheme();
}

void UBaseView::setBackground(const UBrush& brush)
{
    background = brush;
    // windowize hands over the brush only when this flag is set; otherwise the new window keeps
    // its own background.
    flags |= kBackgroundSet;
}

UWindow* UBaseView::hostWindow()
{
    return cmCast<UWindow>(getWindow());
}

UWindow* UBaseView::getContentWindow()
{
    UWindow* window = hostWindow();
    // With a sibling in the window this answers null, and the position and size methods then act
    // on the view's own rectangle.
    if (window && window->getChildCount() == 1 && window->getFirstChild() == this)
        return window;
    return nullptr;
}

bool UBaseView::focusController()
{
    if (!controller || !(flags & kFocusOnClick))
        return false;
    // The answer is true even without a host window: it says that the view has a controller that
    // wants the focus, not that the focus moved.
    if (UWindow* window = hostWindow())
        window->setFocusController(controller);
    return true;
}

void UBaseView::setHelpTopic(const char* topic)
{
    // Kept even when no window is there yet; windowize and onAttached apply it later.
    helpTopic = topic ? topic : "";
    if (UWindow* window = getContentWindow())
        window->setHelpTopic(getHelpTopic());
}

void UBaseView::setSizeLimits(const FTypes::Rect& limits)
{
    sizeLimits = limits;
    if (UWindow* window = getContentWindow())
        window->setSizeLimits(limits);
}

void UBaseView::setIdealRect(const FTypes::Rect& rect)
{
    idealRect = rect;
    if (UWindow* window = getContentWindow())
        window->setIdealRect(rect);
}

void UBaseView::setWindowPosition(const FTypes::Point& where)
{
    // Set in both cases: it stops windowize with kind 4 from forcing the window to the centre.
    flags |= kPositionSet;
    if (UWindow* window = getContentWindow())
    {
        window->setPosition(where);
        return;
    }
    FTypes::Rect frame = getRect();
    // Moves without resizing: a frame 10,10,110,60 sent to 50,30 is offset by 40,20 and becomes
    // 50,30,150,80.
    frame.offset(where.x - frame.left, where.y - frame.top);
    setRect(frame, false);
}

void UBaseView::getWindowPosition(FTypes::Point& out)
{
    if (UWindow* window = getContentWindow())
        window->getPosition(out);
    else
        out = FTypes::Point(getRect().left, getRect().top);
}

void UBaseView::setWindowSize(const FTypes::Point& size)
{
    if (UWindow* window = getContentWindow())
    {
        window->setSize(size);
        return;
    }
    FTypes::Rect frame = getRect();
    setRect(FTypes::Rect(frame.left, frame.top, frame.left + size.x, frame.top + size.y), false);
}

void UBaseView::getWindowSize(FTypes::Point& out)
{
    if (UWindow* window = getContentWindow())
        window->getSize(out);
    else
        out = FTypes::Point(getWidth(), getHeight());
}

void UBaseView::setWindowPositioned(bool positioned)
{
    if (UWindow* window = getContentWindow())
        window->setPositioned(positioned);
}

void UBaseView::bringWindowToFront()
{
    if (UWindow* window = getContentWindow())
        window->bringToFront();
}

void UBaseView::closeWindow()
{
    // Takes the host window, not the content window, so the window is disposed of even when this
    // view has siblings in it.
    if (UWindow* window = hostWindow())
        window->dispose();
}

bool UBaseView::show()
{
    UView::show();
    if (UWindow* window = getContentWindow())
        window->show();
    return true;
}

bool UBaseView::hide()
{
    UView::hide();
    if (UWindow* window = getContentWindow())
        window->hide();
    return true;
}

void UBaseView::setName(const char* name)
{
    UView::setName(name);
    if (UWindow* window = getContentWindow())
        window->setName(name);
}

bool UBaseView::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    if (!child)
        return false;
    UView* parent = getParent();
    // Only a single child drives the size of this view; with several, or without a parent, the
    // child is just given its rectangle.
    if (parent && getChildCount() == 1)
    {
        child->setRect(rect, redraw);
        // Child layout is off while this view fits itself to the child, so that the fit does not
        // move the child just placed.
        setNoChildLayout(true);
        sizeToFit(0, 0);
        setNoChildLayout(false);
        return parent->placeChild(this, getRect(), redraw);
    }
    child->setRect(rect, redraw);
    return true;
}

bool UBaseView::onMouseDown(const FTypes::Point& where)
{
    // The controller gets the focus before the click goes to the children.
    if (controller && (flags & kFocusOnClick))
        if (UWindow* window = hostWindow())
            window->setFocusController(controller);
    return UView::onMouseDown(where);
}

bool UBaseView::onDetached(UView* window)
{
    // Done before the base class call, while the host window is looked up. A focus that has since
    // passed to another controller is left alone.
    if (controller && (flags & kFocusOnClick))
        if (UWindow* host = hostWindow(); host && host->getFocusController() == controller)
            host->setFocusController(nullptr);
    return UView::onDetached(window);
}

IWindowShape* UBaseView::getTemplateShape() const
{
    UIDescription* description = UIWizard::sharedWizard ? UIWizard::sharedWizard->peekDescription() : nullptr;
    if (!description || templateName.isEmpty())
        return nullptr;
    // The cast also gives null when the template is missing or is another type of node.
    auto* node = dynamic_cast<FTemplateNode*>(description->findTemplate(getTemplateName()));
    return node ? node->getWindowShape() : nullptr;
}

bool UBaseView::onAttached(UView* window)
{
    if (UWindow* host = hostWindow())
    {
        if (!helpTopic.isEmpty())
            host->setHelpTopic(getHelpTopic());
        if (IWindowShape* shape = getTemplateShape())
            host->setShape(shape);
    }
    return UView::onAttached(window);
}

bool UBaseView::writeToAttributes(FAttributes& attributes)
{
    UWindow* window = getContentWindow();
    IController* owner = window ? window->getController() : nullptr;
    // When the window's controller stands for this very view, the window's state is skipped. The
    // answer is true either way.
    if (owner && owner->getObject() != this)
        window->writeToAttributes(attributes);
    return true;
}

bool UBaseView::readFromAttributes(FAttributes& attributes)
{
    UWindow* window = getContentWindow();
    IController* owner = window ? window->getController() : nullptr;
    if (owner && owner->getObject() != this)
        window->readFromAttributes(attributes);
    return true;
}

UWindow* UBaseView::makeWindow(int32_t kind)
{
    const FTypes::Rect frame = getRect();
    switch (kind)
    {
        case kDocumentWindow:
            return new UDocWindow(frame, windowStyle, getName().text());
        case kPanel:
            return new UPanel(frame, windowStyle, getName().text());
        case kPopupWindow:
            return new UPopupWindow(frame, windowStyle, getName().text());
        case kDialogWindow:
            return new UDialog(frame, windowStyle, getName().text());
        default:
            // No window for an unknown kind.
            return nullptr;
    }
}

UWindow* UBaseView::windowize(int32_t kind, bool center, bool show)
{
    // Called for its side effect of filling in the storage name.
    getStorageName();
    if (kind == kStoredKind)
    {
        options |= kKindRestorable;
        // The fallback that stays in place when there is no defaults group or no stored kind.
        kind = kDocumentWindow;
        if (FDefaults* group = defaultsGroup(getStorageName()))
            group->getInt(kStateKey, &kind);
        // Without a position set by setWindowPosition, a caller's center of false is overruled.
        if (!(flags & kPositionSet))
            center = true;
        // The stored kind comes from the user's defaults file: only a window
        // kind counts (not 0, not 4 again, nothing unknown).
        if (kind == kNoWindow || kind == kStoredKind)
            return nullptr;
    }

    // The view outlives this call whatever its windows do with it.
    CmRef<UBaseView> hold = CmRef<UBaseView>::retain(this);
    if (kind == kNoWindow)
    {
        UWindow* window = cmCast<UWindow>(getParent());
        if (window)
        {
            FTypes::Rect frame = getRect();
            FTypes::Point where;
            // Read before removeChild, while the view still stands for its window. With the window
            // at 120,80 and a 400 x 300 view, the frame becomes 120,80,520,380, from which the
            // next window takes its place.
            getWindowPosition(where);
            frame.offset(where.x - frame.left, where.y - frame.top);
            // The window's reference comes back and goes: the view's own
            // holders keep it.
            window->removeChild(this);
            release();
            window->dispose();
            setRect(frame, true);
        }
        windowKind = kNoWindow;
        return window;
    }
    // Tested before the old window is left, so that a kind such as 7 changes nothing.
    if (kind < kDocumentWindow || kind > kDialogWindow || kind == kStoredKind)
        return nullptr;

    // The parent window has to be fetched now, because the nested call disposes of the previous
    // window.
    UWindow* previous = hostWindow();
    UWindow* parentWindow = previous ? previous->getParentWindow() : nullptr;
    windowize(kNoWindow, true, true);
    // The nested call left the old window's position in the view's rectangle; setRect below
    // overwrites it, so it is saved here.
    FTypes::Point position(getRect().left, getRect().top);
    UWindow* window = makeWindow(kind);
    if (!window)
        return nullptr;
    if (FDefaults* group = defaultsGroup(getStorageName()))
        group->setInt(kStateKey, kind);

    // The view is not a child yet, so its own setters would not reach the window; everything
    // stored is handed over directly.
    window->setName(getName().text());
    window->setController(controller);
    window->setStorageName(getStorageName());
    window->setSizeLimits(sizeLimits);
    window->setIdealRect(idealRect);
    if (flags & kBackgroundSet)
        window->setBackground(background);
    if (!helpTopic.isEmpty())
        window->setHelpTopic(getHelpTopic());

    const URect client = window->getClientRect();
    setRect(client, false);
    setAttachment(kAttachMask);
    // The window's reference to its child, given back by release() in the kind 0 branch.
    addRef();
    window->addChild(this);
    // Comes after addChild: before it, setWindowPosition would move the view's rectangle instead
    // of the window.
    if (center)
        window->center();
    else
        setWindowPosition(position);
    if (parentWindow)
        parentWindow->addChildWindow(window);
    if (show)
        window->show();
    // The controller hears of the window once it is filled and placed. The message lives on the
    // stack and is valid only during the call. windowKind is set afterwards, so a controller
    // asking for it meanwhile still reads 0.
    if (controller)
    {
        FMessage windowized("Windowized");
        windowized.setObject("Window", window, 0);
        controller->handleMessage(&windowized);
    }
    windowKind = kind;
    return window;
}

bool UBaseView::storeWindowKind(int32_t kind, bool overwrite)
{
    FDefaults* group = defaultsGroup(getStorageName());
    if (!group)
        return false;
    // With a null target getInt serves only to test whether a kind is stored.
    if (!overwrite && group->getInt(kStateKey, nullptr))
        return false;
    return group->setInt(kStateKey, kind);
}

int32_t UBaseView::offerToController(FMessage* message)
{
    if (!controller)
        return 0;
    UWindow* window = hostWindow();
    if (window && window->getController() == controller)
        return 0;
    CmObject* object = controller->getObject();
    // An object that is this view would be handed its own message again and recurse without end.
    if (object == this)
        return 0;
    return object ? object->handleMessage(message) : controller->handleMessage(message);
}

int32_t UBaseView::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool inWindow = cmCast<UWindow>(getParent()) != nullptr;
    if (message->isName("ContextMenu"))
    {
        // The item names this view as its target, so choosing it comes back as the "MenuSelect"
        // below. The check mark shows that the view is now in a panel.
        if ((options & kKindRestorable) && inWindow)
            if (UContextMenu* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
                if (UCommandMenuItem* item =
                        menu->addCommandItem(getTranslatedText(alwaysOnTopText), kAlwaysOnTopTag, this))
                    if (windowKind == kPanel)
                        item->setChecked(true);
        CmObject* object = controller ? controller->getObject() : nullptr;
        // A controller whose object is a "GEditUnitController" is not offered the context menu.
        if (!object || !object->isKindOf("GEditUnitController"))
            if (int32_t answer = offerToController(message))
                return answer;
        return inWindow && (options & kKindRestorable) ? 2 : 0;
    }
    if (message->isName("MenuSelect"))
    {
        if (int32_t answer = offerToController(message))
            return answer;
        if (message->getInt("Tag") != kAlwaysOnTopTag)
            return 0;
        // Toggles between kinds 1 and 2, uncentred so that the new window opens where the old one
        // was. In any other kind the command changes nothing but still counts as handled.
        if (windowKind == kDocumentWindow)
            windowize(kPanel, false, true);
        else if (windowKind == kPanel)
            windowize(kDocumentWindow, false, true);
        return 1;
    }
    // A control below (a native scroll bar) asks for the controller focus.
    if (message->isName("ActivateControllerFocus"))
        return focusController() ? 1 : 0;
    if (message->isName("SetActivePane"))
    {
        if (UWindow* window = hostWindow(); window && !helpTopic.isEmpty())
            window->setHelpTopic(getHelpTopic());
        if (int32_t answer = offerToController(message))
            return answer;
        return 1;
    }
    // Reached only by messages not named above. As sole content the view does not forward them; a
    // view sharing its window passes them to the controller itself, not to the controller's
    // object.
    if (getContentWindow())
        return 0;
    if (hostWindow() && controller && controller->getObject() != this)
        return controller->handleMessage(message);
    return 0;
}
