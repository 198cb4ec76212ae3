/*
 * Translates between the toolkit and a hosted client in both directions: toolkit events become
 * calls on the client's interfaces, and the client's calls become operations on the base view.
 * setClient looks up the client's optional plug-in faces once and keeps them, and the event
 * handlers test those pointers before they forward anything. Drawing and mouse presses need only
 * the basic client interface. A static registrar makes the host view and the polygon available by
 * interface identifier.
 */
#include "gui/plugviews/uhostview.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/plugviews/udrawcontext.h"
#include "gui/plugviews/uhostpolygon.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UHostView, UView, nullptr, 0)
CM_DEFINE_CLASS(UHostPolygon, CmObject)

namespace
{

// The object's face of T without a reference of its own: the caller holds
// the object.
template<typename T>
T* borrowFace(FUnknown* object)
{
    void* face = nullptr;
    if (!object || object->queryInterface(T::iid, &face) != kResultOk || !face)
        return nullptr;
    // The query counted a reference for the face. Giving it back at once leaves the count as it
    // was, so the pointer is good only while someone else holds the object.
    static_cast<T*>(face)->release();
    return static_cast<T*>(face);
}

// ----- host classes ---------------------------------------------------------------

FUnknown* createHostView()
{
    // The cast picks the IHostView face, matching the identifier the class is registered under;
    // the object's first reference goes to the caller.
    return static_cast<IHostView*>(new UHostView);
}

FUnknown* createPolygon()
{
    return static_cast<IPolygon*>(new UHostPolygon);
}

void registerHostViewClasses()
{
    FHostClasses::addClass(IHostView::iid, &createHostView);
    FHostClasses::addClass(IPolygon::iid, &createPolygon);
}

// Constructed during static initialization, so no other code here has to call the registration.
FHostClassRegistrar hostViewClassRegistrar(&registerHostViewClasses);

}  // namespace

int32_t UHostPolygon::queryInterface(const FUID& iid, void** object)
{
    // A null object pointer fails this test too and is left to the base class, with no reference
    // counted.
    if (iid == IPolygon::iid && object)
    {
        addRef();
        *object = static_cast<IPolygon*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- the view ----------------------------------------------------------------------

UHostView::UHostView()
{
    setFlag(kTakesSecondaryClick, true);
}

UHostView::UHostView(const UHostView& other) : UView(other), IHostView(), IHostView2(), IScheme()
{
    // Going through setClient gives the copy its own reference, its own face lookup and its own
    // place in the idle list. It can also replace the copied frame size with the one the client
    // reports.
    setClient(other.client.get());
}

UHostView::~UHostView()
{
    // Releases the client and, if there was one, leaves the idle list while this is still a
    // complete UHostView.
    setClient(nullptr);
}

int32_t UHostView::queryInterface(const FUID& iid, void** object)
{
    void* face = nullptr;
    if (iid == IHostView::iid)
        face = static_cast<IHostView*>(this);
    else if (iid == IHostView2::iid)
        face = static_cast<IHostView2*>(this);
    else if (iid == IScheme::iid)
        face = static_cast<IScheme*>(this);
    // An unknown identifier and a null object pointer both end in the base class, before any
    // reference is counted.
    if (!face || !object)
        return CmObject::queryInterface(iid, object);
    addRef();
    *object = face;
    return kResultOk;
}

void UHostView::setClient(IHostViewClient* newClient)
{
    // Setting the same client again changes nothing: the faces are not looked up again and the
    // frame is not resized.
    if (newClient == client.get())
        return;
    // Taken before the assignment because idling switches only between no client and some client.
    // Replacing one client by another leaves it on.
    const bool hadClient = client != nullptr;
    client = CmRef<IHostViewClient>::retain(newClient);
    // A null client yields null for both faces, so nothing is left pointing into the old one.
    clientView = borrowFace<IPlugView>(newClient);
    clientView2 = borrowFace<IPlugView2>(newClient);
    if (hadClient != (client != nullptr))
        setIdleEnabled(client != nullptr);
    FTypes::Rect size;
    if (clientView2 && clientView2->getSize(&size) == kResultOk)
    {
        // Only the client's width and height are used; the view keeps its top left corner. With
        // the frame at (10, 20) and a client size of (5, 5, 205, 105), the new frame is (10, 20,
        // 210, 120).
        const FTypes::Rect& frame = getRect();
        setRect(FTypes::Rect(frame.left, frame.top, frame.left + size.right - size.left,
                             frame.top + size.bottom - size.top),
                true);
    }
}

void UHostView::invalidate(const FTypes::Rect* rect)
{
    // A null rectangle stands for the whole view.
    if (rect)
        invalidateRect(*rect);
    else
        UView::invalidate();
}

void UHostView::redraw(const FTypes::Rect* rect)
{
    redrawRect(rect ? *rect : FTypes::Rect(getClientRect()));
}

void UHostView::getMouseButtons(int32_t& buttons)
{
    buttons = UView::getMouseButtons();
}

void UHostView::getMousePosition(int32_t& x, int32_t& y)
{
    FTypes::Point point(0, 0);
    UView::getMousePosition(point);
    x = point.x;
    y = point.y;
}

void UHostView::getScheme(IScheme*& scheme)
{
    // The view itself answers as the scheme, and no reference is added for the caller.
    scheme = this;
}

int32_t UHostView::localToWindow(FTypes::Point& point)
{
    UView::localToWindow(point);
    return kResultOk;
}

int32_t UHostView::localToScreen(FTypes::Point& point)
{
    UView::localToScreen(point);
    return kResultOk;
}

int32_t UHostView::getColor(const char* name, int32_t& color)
{
    // The view's own scheme: a dialog or base view may carry one of its own.
    UScheme* scheme = UView::getScheme();
    if (!scheme || !name)
        return kResultFalse;
    UColor found;
    // Names that have a scheme index are answered by index; the others are looked up among the
    // skin's colors. If both fail, color keeps its old value.
    const int32_t index = UScheme::colorIndexFromName(name);
    if (index >= 0)
        found = scheme->getColor(index);
    else if (!scheme->findSkinColor(name, found))
        return kResultFalse;
    color = int32_t(found.getRGB24());
    return kResultOk;
}

int32_t UHostView::getMetric(const char* name, int32_t& value)
{
    UScheme* scheme = UView::getScheme();
    // A null name becomes index -1, so one test below covers both a missing and an unknown name.
    const int32_t index = name ? UScheme::metricIndexFromName(name) : -1;
    if (!scheme || index < 0)
        return kResultFalse;
    value = scheme->getMetric(index);
    return kResultOk;
}

int32_t UHostView::getFont(const char* name, FUnknown*& font)
{
    UScheme* scheme = UView::getScheme();
    const int32_t index = name ? UScheme::fontIndexFromName(name) : -1;
    if (!scheme || index < 0)
    {
        // Unlike getColor and getMetric, a failure here writes the output, so the caller is not
        // left with an old font pointer.
        font = nullptr;
        return kResultFalse;
    }
    font = scheme->getFont(index);
    return kResultOk;
}

// ----- UView -------------------------------------------------------------------------------

int32_t UHostView::handleMessage(FMessage* message)
{
    // Only kResultOk uses up the wheel message; after any other answer the base handler still gets
    // it.
    if (message && clientView && message->isName("Wheel") &&
        clientView->onWheel(float(message->getInt("Distance"))) == kResultOk)
        return 1;
    return CmObject::handleMessage(message);
}

bool UHostView::draw(const FTypes::Rect& update)
{
    if (client)
    {
        // The port gives the device back its clip and state when it goes,
        // after the context.
        UDrawPort port(this);
        CmRef<UDrawContext> context = CmRef<UDrawContext>::adopt(new UDrawContext(port));
        client->draw(context.get(), update);
    }
    // The port and the context ended with the block above, so the device is restored before the
    // base class draws over the client's picture.
    return UView::draw(update);
}

bool UHostView::redrawRect(const FTypes::Rect& rect)
{
    // Must come first, because the window redraws only what is already invalid. Without a window
    // the area just stays marked.
    invalidateRect(rect);
    if (UWindow* window = cmCast<UWindow>(getWindow()))
        window->redraw();
    return true;
}

bool UHostView::onMouseDown(const FTypes::Point& where)
{
    // The base class has the first claim on a press; the client sees only what is left over.
    if (UView::onMouseDown(where))
        return true;
    if (!client)
        return false;
    // Without a controller the client is told that no modifier keys are down.
    UController* controller = UController::get();
    return client->onMouseDown(where.x, where.y, controller ? controller->getKeyModifiers() : 0) == kResultOk;
}

bool UHostView::onKeyDown(const UKeyCode& key)
{
    return clientView && clientView->onKeyDown(int8_t(key.character), key.virtualKey, key.modifiers) == kResultOk;
}

bool UHostView::onKeyUp(const UKeyCode& key)
{
    // Releases go through IPlugView2, so a client offering only IPlugView gets key presses but no
    // releases.
    return clientView2 && clientView2->onKeyUp(int8_t(key.character), key.virtualKey, key.modifiers) == kResultOk;
}

void UHostView::onFocus()
{
    if (clientView2)
        clientView2->onFocus(true);
}

void UHostView::onLostFocus()
{
    if (clientView2)
        clientView2->onFocus(false);
}

void UHostView::onIdle(uint32_t&)
{
    // The view idles for any client, so this also runs for one that has no IPlugView face.
    if (clientView)
        clientView->idle();
}

bool UHostView::onSizeChanged(const FTypes::Rect& oldSize)
{
    UView::onSizeChanged(oldSize);
    if (clientView)
    {
        // A local copy, so whatever the client writes through the pointer does not reach the
        // view's own rectangle.
        FTypes::Rect size = getClientRect();
        clientView->onSize(&size);
    }
    return true;
}

bool UHostView::onAttached(UView* parent)
{
    if (clientView)
    {
        // The client receives the native window, or null when the view is not inside a UWindow,
        // before the base class handles the attachment.
        UWindow* window = cmCast<UWindow>(getWindow());
        clientView->attached(window ? window->getNativeWindow() : nullptr);
    }
    return UView::onAttached(parent);
}

bool UHostView::onDetached(UView* parent)
{
    // The reverse of onAttached: the base class goes first, then the client is told.
    UView::onDetached(parent);
    if (clientView)
        clientView->removed();
    return true;
}
