#include "gui/filedialogs/uaddedwindow.h"

#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(UAddedWindow, UWindow, nullptr, 0)

namespace
{

UAddedWindow* currentWindow = nullptr;

FTypes::Rect frameOf(UView* view)
{
    return view != nullptr ? FTypes::Rect(view->getRect()) : FTypes::Rect();
}

}  // namespace

UAddedWindow::UAddedWindow(UView* content) : UWindow(frameOf(content), 0, kWindowName), content(content)
{
    if (content != nullptr)
    {
        content->addRef();  // the window's own
        content->setAttachment(UView::kAttachMask);
        content->addRef();  // handed to the child list
        addChild(content);
    }
    setDeferDrawing(true);
    currentWindow = this;
}

UAddedWindow::~UAddedWindow()
{
    if (currentWindow == this)
        currentWindow = nullptr;
    if (content != nullptr)
        content->release();
}

UAddedWindow* UAddedWindow::getCurrent()
{
    return currentWindow;
}

int32_t UAddedWindow::handleMessage(FMessage* message)
{
    if (content != nullptr && content->handleMessage(message) == 1)
        return 1;
    return UWindow::handleMessage(message);
}
