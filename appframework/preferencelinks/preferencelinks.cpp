// Links the preference model to the views above it, which the model's own
// folder may not include: the preferences that lower layers offer through
// their registration hooks (the value boxes' mouse mode and the
// user-interface language, each a choice item of the current preference
// manager, nothing while there is none), the pop-up message of the step
// commands, the path selector of path items, the edit-modifier page and
// the colour selector of the cross-hair page's colour cells.

#include <vector>

#include "appframework/preferencelinks/geditmodifierview.h"
#include "appframework/preferences/geditmodifierpreference.h"
#include "appframework/preferences/gpathpreference.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/preferences/ucrosshairpreference.h"
#include "base/object/cmcast.h"
#include "gui/colors/ucolorcell.h"
#include "gui/colors/ucolorselector.h"
#include "gui/filedialogs/upathselectorview.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/schemes/uscheme.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/texts/ustringlistvalue.h"

namespace
{

// The registrations hand over plain functions; the items' callbacks reach
// them through these.
UValueBox::PreferenceLink gMouseModeLink = nullptr;
UTranslator::PreferenceChanged gLanguageChanged = nullptr;

void mouseModeCallback(UValue* value, int32_t direction)
{
    // The link stores the value's state when handed an object, and shows
    // the program's mode in the value when handed none.
    if (gMouseModeLink)
        gMouseModeLink(value, direction != 0 ? value : nullptr);
}

void languageCallback(UValue* value, int32_t direction)
{
    if (gLanguageChanged && value)
        gLanguageChanged(*value, value->getTag(), direction != 0);
}

bool addChoiceItem(UStringListValue& choices, const char* name, const char* const* path, int32_t depth,
                   GPreferenceValue::Callback callback, int32_t tag, const char* section, const char* key)
{
    GPreferenceManager* manager = GPreferenceManager::get();
    UStringListValue* own = cmCast<UStringListValue>(choices.clone());
    if (!manager || !own)
    {
        if (own)
            own->release();
        return false;
    }
    own->setController(nullptr, 0, false);
    auto* item = new GPreferenceValue(GPreferenceValue::kOptionMenu, translated(name), callback, tag, own);
    if (section && key)
        item->setDefaultsLocation(section, key);
    std::vector<const char*> groups;
    for (int32_t i = 0; i < depth; i++)
        groups.push_back(translated(path[i]));
    groups.push_back(nullptr);
    return manager->addPreference(item, groups.data(), nullptr);
}

void registerMouseMode(UStringListValue& choices, const char* title, const char* const* path, int32_t depth,
                       const char* section, const char* key, int32_t tag, UValueBox::PreferenceLink link)
{
    gMouseModeLink = link;
    addChoiceItem(choices, title, path, depth, &mouseModeCallback, tag, section, key);
}

void registerLanguage(UStringListValue& list, const char* name, const char* group, int32_t tag,
                      UTranslator::PreferenceChanged changed)
{
    gLanguageChanged = changed;
    const char* path[] = {group};
    addChoiceItem(list, name, path, group ? 1 : 0, &languageCallback, tag, nullptr, nullptr);
}

void showNotice(const char* text, int32_t ms)
{
    UPopupWindow::showMessage(text, ms);
}

// A folder selector with its label above the field, two control heights
// high, and a browse button.
UView* createPathSelector(const FTypes::Rect& rect, FNPath* workingPath, const char* label)
{
    constexpr uint32_t kOptions = UPathSelectorView::kLabelAbove | 0x20;
    constexpr int32_t kMetricControlHeight = 1;
    FTypes::Rect place = rect;
    if (UScheme* scheme = UScheme::getCurrentScheme())
        place.bottom = place.top + 2 * scheme->getMetric(kMetricControlHeight);
    auto* selector = new UPathSelectorView(place, kOptions, workingPath, label, translated("Browse..."), nullptr);
    selector->updateText();
    return selector;
}

void refreshPathSelector(UView* view)
{
    if (UPathSelectorView* selector = cmCast<UPathSelectorView>(view))
        selector->updateText();
}

UView* createEditModifierView(const FTypes::Rect& rect, GEditModifierPool* pool)
{
    return new GEditModifierView(rect, pool);
}

// The system picker (the selector's mode 1) on the cell's colour; a picked
// colour goes into the cell's value.
void chooseCellColor(CmObject* object)
{
    UColorCell* cell = cmCast<UColorCell>(object);
    UColorValue* value = cell ? cmCast<UColorValue>(cell->getValue()) : nullptr;
    UColor start;
    if (!value || !value->getColor(start))
        return;
    CmRef<UColorSelector> selector = CmRef<UColorSelector>::adopt(new UColorSelector(start, true));
    if (selector->run())
        value->setColor(selector->getColor());
}

void installRegistrations()
{
    GEditModifierPreference::setViewFactory(&createEditModifierView);
    UCrossHairPreference::setColorCellHandler(&chooseCellColor);
    GPreferenceManager::setNoticeDisplay(&showNotice);
    GPathPreference::EditorHooks hooks;
    hooks.create = &createPathSelector;
    hooks.refresh = &refreshPathSelector;
    GPathPreference::setEditorHooks(hooks);
    UValueBox::setPreferenceRegistration(&registerMouseMode);
    UTranslator::setPreferenceRegistration(&registerLanguage);
}

[[maybe_unused]] const bool registrationsInstalled = (installRegistrations(), true);

}  // namespace
