/*
 * Lays out a titled group frame with an option menu and two buttons, and turns button presses into
 * store and remove calls on the menu's value. The constructors size the view through getViewSize
 * and end in build, which places the children by the same scheme metrics. The value has no field
 * here: update and clone fetch it from the option menu. Each button's value reports to this view
 * under its own tag, which update uses to tell them apart.
 */
#include "gui/presets/upresetview.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/uframe.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/presets/upresetoptionmenu.h"
#include "gui/schemes/uscheme.h"
#include "io/settings/presets/fpresetpool.h"

CM_DEFINE_ABSTRACT_CLASS(UPresetView, UView)

namespace
{

UTranslatableText presetsText = {"Presets"};
UTranslatableText storeText = {"Store"};
UTranslatableText removeText = {"Remove"};

constexpr int32_t kMetricButtonHeight = 1;
constexpr int32_t kMetricDataFieldHeight = 3;
constexpr int32_t kTextButtonKind = 0;

// The metric of the current scheme; 0 without a scheme.
int32_t metric(int32_t index)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

FTypes::Rect viewRect(const FTypes::Point& origin, bool compact)
{
    // The size is needed before the base class is constructed, so it comes from a static method
    // and not from the view.
    const FTypes::Point size = UPresetView::getViewSize(compact);
    return FTypes::Rect(origin.x, origin.y, origin.x + size.x, origin.y + size.y);
}

}  // namespace

FTypes::Point UPresetView::getViewSize(bool compact)
{
    const int32_t margin = metric(UScheme::kMetricMargin);
    const int32_t buttonHeight = metric(kMetricButtonHeight);
    // With margin 4 and button height 20 the compact view is 264 x 44. The row in build ends at 3
    // * 4 + 244 = 256, inside that width; a change to one sum needs the other changed too.
    if (compact)
        return FTypes::Point(4 * margin + 248, buttonHeight + margin + 20);
    return FTypes::Point(100, metric(kMetricDataFieldHeight) + 2 * buttonHeight + margin + 34);
}

UPresetView::UPresetView(const FTypes::Point& origin, UPresetListValue* value, bool compact)
    : UView(viewRect(origin, compact)), compact(compact)
{
    build(value);
}

UPresetView::UPresetView(const FTypes::Point& origin, CmObject* target, const char* listName, bool compact)
    : UView(viewRect(origin, compact)), compact(compact)
{
    // A null name is looked up as the empty name.
    FPresetList* list = FPresetPool::instance().getPresetList(listName ? listName : "", 0, nullptr);
    CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(target, list, int16_t(0)));
    // The local reference ends with the constructor, so from then on the value lives by the option
    // menu's hold on it.
    build(value.get());
}

CmObject* UPresetView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The copy works on this same value, so a store or remove in either view changes the presets
    // of both.
    UValue* value = optionMenu ? optionMenu->getValue() : nullptr;
    return new UPresetView(FTypes::Point(getRect().left, getRect().top), cmCast<UPresetListValue>(value), compact);
}

void UPresetView::build(UPresetListValue* value)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t m = metric(UScheme::kMetricMargin);
    const int32_t bh = metric(kMetricButtonHeight);
    const int32_t dh = metric(kMetricDataFieldHeight);

    UFrame* frame =
        new UFrame(FTypes::Rect(0, 0, getWidth(), getHeight()), UFrame::kGroupFrame, getTranslatedText(presetsText));
    frame->setBackground(UBrush::UBrushFromColor(UColor::UColorRGB16(0, 0, 1)));
    addChild(frame);
    // Measured after the frame is added, so the stacked layout follows the size the frame has in
    // place.
    const int32_t w = frame->getWidth();
    const int32_t h = frame->getHeight();

    FTypes::Rect menuRect, storeRect, removeRect;
    if (compact)
    {
        // With m = 4 the menu spans 4 to 92, Store 96 to 174 and Remove 178 to 256, each m apart.
        menuRect = FTypes::Rect(m, 0, m + 88, bh);
        storeRect = FTypes::Rect(2 * m + 88, 0, 2 * m + 166, bh);
        removeRect = FTypes::Rect(3 * m + 166, 0, 3 * m + 244, bh);
    }
    else
    {
        // Counted up from the bottom edge. With h = 96, m = 4, bh = 20 and dh = 18 the menu spans
        // 26 to 44, Store 48 to 68 and Remove 72 to 92; the space above is left to the frame's
        // title.
        menuRect = FTypes::Rect(m, h - 3 * m - 2 * bh - dh, w - m, h - 3 * m - 2 * bh);
        storeRect = FTypes::Rect(m, h - 2 * m - 2 * bh, w - m, h - 2 * m - bh);
        removeRect = FTypes::Rect(m, h - m - bh, w - m, h - m);
    }

    // Made before the scheme check, so a view without a scheme still has its menu and value and
    // lacks only the buttons.
    optionMenu = new UPresetOptionMenu(menuRect, kMenuStyle, value);
    frame->addChild(optionMenu);

    if (!scheme)
        return;
    const struct
    {
        const FTypes::Rect& rect;
        UTranslatableText& title;
        int32_t tag;
    } buttons[] = {{storeRect, storeText, kStoreTag}, {removeRect, removeText, kRemoveTag}};
    for (const auto& each : buttons)
    {
        UView* button = scheme->createControl(kTextButtonKind,
                                              URect(each.rect.left, each.rect.top, each.rect.right, each.rect.bottom),
                                              1, nullptr, getTranslatedText(each.title));
        // One button that cannot be made does not keep the other from being built.
        if (!button)
            continue;
        // The controller link is what brings presses to update. A button that is no control is
        // still shown but reports nothing here.
        if (UControl* control = cmCast<UControl>(button))
            control->getValue()->setController(this, each.tag, false);
        frame->addChild(button);
    }
}

void UPresetView::update(CmObject* subject, int32_t message)
{
    UValue* button = cmCast<UValue>(subject);
    UPresetListValue* value = optionMenu ? cmCast<UPresetListValue>(optionMenu->getValue()) : nullptr;
    // The subject is the button's value, not the button. Only a value other than 0 is a press; the
    // change back to 0 goes to the base class.
    if (!button || !value || button->getValue() == 0)
    {
        UView::update(subject, message);
        return;
    }
    // The command may end in anything, also in this view going.
    CmRef<UPresetListValue> held = CmRef<UPresetListValue>::retain(value);
    // A press with another tag ends here without effect and is not passed to the base class.
    if (button->getTag() == kStoreTag)
        held->store(nullptr);
    else if (button->getTag() == kRemoveTag)
        held->remove();
}
