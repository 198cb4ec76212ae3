/*
 * Offers the theme editor as a single panel, opened and closed through two functions that are
 * hooked into the theme manager at start-up. A file-wide pointer, set by the constructor and
 * cleared by the destructor, tells openPanel whether to raise the existing panel or make one. The
 * close button and a skin reload post the close, while closePanel closes at once.
 */
#include "gui/themeeditor/ucolorthemepanel.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/ucontrol.h"
#include "gui/schemes/uscheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/themeeditor/ucolorthemeview.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UColorThemePanel, UPanel, nullptr, 0)

namespace
{

UTranslatableText kPanelTitle = {"Color Theme"};
UTranslatableText kCloseTitle = {"Close"};

constexpr int32_t kMaximumSize = 0x7FFFFFFF;

// The one open panel; set while it lives.
UColorThemePanel* openPanelPointer = nullptr;

FInitializer editorHooksInitializer(&UColorThemePanel::registerEditorHooks, "UColorThemePanel", nullptr);
FTerminator editorHooksTerminator(&UColorThemePanel::unregisterEditorHooks, "UColorThemePanel");

}  // namespace

UColorThemePanel::UColorThemePanel()
    : UPanel(FTypes::Rect(0, 0, kWidth, kHeight), kStyle, getTranslatedText(kPanelTitle))
{
    openPanelPointer = this;
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t m0 = scheme ? scheme->getMetric(0) : 0;
    const int32_t m2 = scheme ? scheme->getMetric(2) : 0;
    const int32_t m1 = scheme ? scheme->getMetric(1) : 0;

    // Metric 0 serves as the gap, metric 1 as the button's height and metric 2 as its width. With
    // 10, 20 and 80, the view spans 10,10 to 390,260 and the button 310,270 to 390,290, which
    // leaves 10 below it. Without a scheme they are zero: the view fills the panel and there is no
    // button.
    FTypes::Rect viewRect(0, 0, kWidth, kHeight - m1 - m0);
    viewRect.inset(m0);
    auto* view = new UColorThemeView(viewRect, UColorThemeManager::instance().getCurrentTheme());
    view->setAttachment(kAttachMask);
    // This must be the first child added, because getThemeView looks there.
    addChild(view);

    if (scheme)
    {
        FTypes::Rect buttonRect(0, 0, m2, m1);
        buttonRect.offset(viewRect.right - m2, m0 + viewRect.bottom);
        if (UView* button =
                scheme->createControl(0, URect(buttonRect.left, buttonRect.top, buttonRect.right, buttonRect.bottom), 1,
                                      nullptr, getTranslatedText(kCloseTitle)))
        {
            button->setAttachment(kAttachRight | kAttachBottom);
            if (UControl* control = cmCast<UControl>(button))
                control->getValue()->setController(this, kCloseTag, false);
            addChild(button);
        }
    }
    setSizeLimits(FTypes::Rect(kWidth, kHeight, kMaximumSize, kMaximumSize));
}

UColorThemePanel::~UColorThemePanel()
{
    // The test keeps an older panel from clearing the pointer of one constructed after it.
    if (openPanelPointer == this)
        openPanelPointer = nullptr;
}

UColorThemeView* UColorThemePanel::getThemeView() const
{
    return cmCast<UColorThemeView>(getFirstChild());
}

void UColorThemePanel::skinChanged()
{
    postClose();
}

void UColorThemePanel::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (value && value->getTag() == kCloseTag && value->getValue() != 0)
    {
        postClose();
        return;
    }
    UPanel::update(subject, message);
}

UColorThemePanel* UColorThemePanel::getOpenPanel()
{
    return openPanelPointer;
}

void UColorThemePanel::openPanel()
{
    if (openPanelPointer)
    {
        openPanelPointer->makeActive();
        return;
    }
    // The constructor records the panel in openPanelPointer, so the local pointer need not be
    // kept.
    auto* panel = new UColorThemePanel;
    panel->center();
    panel->show();
}

void UColorThemePanel::closePanel()
{
    if (openPanelPointer)
        openPanelPointer->close();
}

bool UColorThemePanel::registerEditorHooks()
{
    UColorThemeManager::setEditorOpener(&openPanel);
    UColorThemeManager::setEditorCloser(&closePanel);
    return true;
}

bool UColorThemePanel::unregisterEditorHooks()
{
    // A panel still open at shut-down is closed before the hooks are taken away.
    closePanel();
    UColorThemeManager::setEditorOpener(nullptr);
    UColorThemeManager::setEditorCloser(nullptr);
    return true;
}
