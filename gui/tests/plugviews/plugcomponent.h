/*
 * Plays the plug-in's side of an embedded editor and keeps a record of the host's calls. A test
 * sets the public fields that steer the answers, lets the host attach, size and remove the view,
 * then reads the recorded fields. The last release deletes the object, so a test that reads them
 * afterwards must still hold a reference.
 */
#pragma once
// A component's editor view for the embedding tests: it offers IPlugView
// and, unless told otherwise, IPlugView2; it logs what it is called with,
// answers a preferred size and, when attached, can insert a native view of
// its own, of its preferred size, into the window's content view (which
// it destroys when removed)
// and draw it in one colour.

#include <atomic>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/plugviews/iplugview.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformsubviews.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace plugviewtest
{

class PlugComponent : public IPlugView2
{
public:
    explicit PlugComponent(bool offersView2 = true) : offersView2(offersView2) {}
    virtual ~PlugComponent() = default;

    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // One pointer serves all the accepted ids, because the class has a single interface base.
        if (iid == FUnknown::iid || iid == IPlugView::iid || (offersView2 && iid == IPlugView2::iid))
        {
            addRef();
            *object = static_cast<IPlugView2*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override
    {
        // Kept in a local, since count is gone once the object has deleted itself.
        const int32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }

    int32_t attached(void* parent) override
    {
        log.push_back("attached");
        // The host must pass a PlatformWindow here, as the cast from void cannot check it.
        attachedTo = static_cast<PlatformWindow*>(parent);
        if (insertsView && attachedTo)
        {
            // Only the size of preferred is used, here 120 by 80, placed at the origin. Changing
            // preferred later does not resize the view.
            nativeView =
                PlatformView::createPlain({0, 0, preferred.right - preferred.left, preferred.bottom - preferred.top});
            nativeView->setVisible(true);
            nativeView->getEventTarget().installHandler(
                &PlugComponent::onDraw, {{PlatformView::kEventClassControl, PlatformView::kControlDraw}}, this);
            PlatformSubviews::add(attachedTo->getContentView(), nativeView);
        }
        return kResultOk;
    }
    int32_t removed() override
    {
        log.push_back("removed");
        PlatformView::destroy(nativeView);
        // Cleared so that a second removal does not destroy the same view again and onDraw can
        // tell that it is gone.
        nativeView = nullptr;
        return kResultOk;
    }
    int32_t idle() override
    {
        ++idles;
        return kResultOk;
    }
    int32_t onWheel(float distance) override
    {
        wheels.push_back(distance);
        return kResultOk;
    }
    int32_t onKeyDown(int8_t key, int32_t virtualKey, int32_t modifiers) override
    {
        // The key is logged as a number: key 65 without a virtual key or modifiers gives "down 65
        // 0 0".
        log.push_back("down " + std::to_string(key) + " " + std::to_string(virtualKey) + " " +
                      std::to_string(modifiers));
        return keyAnswer;
    }
    int32_t onSize(FTypes::Rect* rect) override
    {
        // A null rect is accepted but leaves no entry in sizes.
        if (rect)
            sizes.push_back(*rect);
        return kResultOk;
    }
    int32_t onFocus(bool state) override
    {
        log.push_back(state ? "focus" : "lost focus");
        return kResultOk;
    }
    int32_t getSize(FTypes::Rect* size) override
    {
        *size = preferred;
        return kResultOk;
    }
    int32_t setFrame(IPlugFrame* newFrame) override
    {
        // Holds a reference to the frame until another one is set or the component is destroyed.
        frame = CmRef<IPlugFrame>::retain(newFrame);
        return kResultOk;
    }
    int32_t onKeyUp(int8_t key, int32_t, int32_t) override
    {
        log.push_back("up " + std::to_string(key));
        return keyAnswer;
    }

    bool offersView2;
    bool insertsView = false;
    // Returned for both key down and key up, so a test can play a plug-in that declines keys.
    int32_t keyAnswer = kResultOk;
    FTypes::Rect preferred{0, 0, 120, 80};
    std::atomic<int32_t> count{1};
    std::vector<std::string> log;
    std::vector<float> wheels;
    std::vector<FTypes::Rect> sizes;
    int idles = 0;
    PlatformWindow* attachedTo = nullptr;
    PlatformView* nativeView = nullptr;
    CmRef<IPlugFrame> frame;

private:
    // Fills the native view in blue.
    static int32_t onDraw(PlatformHandlerCall&, PlatformEvent& event, void* data)
    {
        auto* self = static_cast<PlugComponent*>(data);
        auto* context =
            event.get<PlatformGraphicsContext*>(PlatformView::kContextParam, PlatformView::kPointerType, nullptr);
        if (!context || !self->nativeView)
            return kPlatformEventNotHandled;
        int32_t x = 0;
        int32_t y = 0;
        // Turns the view's own origin into window coordinates in place, the space the fill is
        // drawn in. The frame then supplies only the width and height.
        self->nativeView->viewToWindow(x, y);
        const PlatformRect& frame = self->nativeView->getFrame();
        context->setFillColor(0.1f, 0.3f, 0.9f, 1.0f);
        context->fillRect(float(x), float(y), float(frame.width()), float(frame.height()));
        return kPlatformEventNoErr;
    }
};

}  // namespace plugviewtest
