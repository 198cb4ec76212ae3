/*
 * Moves the cross-hair settings between four places: the process-wide CrossHairSettings, the
 * values behind the page's controls, the defaults section and preset attributes. The settings are
 * what is in effect; edits on the page stay in its values until apply copies them over. getValue
 * makes the values one at a time as the page's template asks for them, so the other methods test
 * each for null. Loading from defaults or a preset writes the settings first and then refreshes
 * the page through showSettings, while the toggle command changes the enabled setting directly.
 */
#include "appframework/preferences/ucrosshairpreference.h"

#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "gui/preferences/crosshairsettings.h"
#include "base/object/fclassregistry.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/uview.h"
#include "base/attributes/fattributes.h"

CM_DEFINE_CLASS_RECORD(
    UCrossHairPreference, GPreference, []() -> CmObject* { return new UCrossHairPreference; }, 0)

namespace
{

// Defaults keys in the section "UCrossHairCursor".
constexpr const char* kShowCursorKey = "Show Cursor";
constexpr const char* kMaskWidthKey = "Mask Width";
constexpr const char* kMaskColorKey = "Mask Color";
constexpr const char* kLineColorKey = "Line Color";
constexpr const char* kLineStyleKey = "Line Style";
// Attribute keys.
constexpr const char* kEnabledAttribute = "Enabled";
constexpr const char* kMaskWidthAttribute = "MaskWidth";
constexpr const char* kLineStyleAttribute = "LineStyle";
constexpr const char* kMaskColorAttribute = "UserMaskColor";
constexpr const char* kLineColorAttribute = "UserLineColor";

UCrossHairPreference::ColorCellHandler gColorCellHandler = nullptr;

bool isName(const char* name, const char* expected)
{
    return FTypes::String(expected).compareCString(name, FTypes::String::getDefaultCaseMode()) == 0;
}

// The controller is cleared before the reference is given up, so a value that another holder keeps
// alive no longer points at a preference being destroyed. A value that was not requested is still
// null and is skipped.
template<typename Value>
void releaseValue(Value*& value)
{
    if (!value)
        return;
    value->setController(nullptr, 0, false);
    value->release();
    value = nullptr;
}

// The mask-width value shows the band's width in pixels; its class belongs
// to the controls and is made by name.
UIntValue* newWidthValue()
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    CmObject* made = registry ? registry->createInstance("CCursorWidthValue") : nullptr;
    if (UIntValue* value = cmCast<UIntValue>(made))
        return value;
    // An object that is not a UIntValue was still created for us, so its reference is dropped
    // before the fallback is made.
    if (made)
        made->release();
    // Used when there is no registry, the class is not registered, or it made the wrong kind of
    // object: a plain number from 1 to 3.
    return new UIntValue(1, 3);
}

// Writes rgb only when it answers true. A missing value or one without a colour leaves rgb alone,
// and the callers then keep or read the setting instead.
bool colorOf(UColorValue* value, uint32_t& rgb)
{
    UColor color;
    if (!value || !value->getColor(color))
        return false;
    rgb = color.getRGB24();
    return true;
}

}  // namespace

UCrossHairPreference::ColorCellHandler UCrossHairPreference::setColorCellHandler(ColorCellHandler handler)
{
    const ColorCellHandler previous = gColorCellHandler;
    gColorCellHandler = handler;
    return previous;
}

UCrossHairPreference::UCrossHairPreference() : GPreference(nullptr)
{
    if (GCommandManager* commands = GCommandManager::instance())
        commands->addHandler(this);
}

// Leaves the command handlers first, so no command can arrive while the page values are being
// released.
UCrossHairPreference::~UCrossHairPreference()
{
    if (GCommandManager* commands = GCommandManager::instance())
        commands->removeHandler(this);
    releaseValue(enabled);
    releaseValue(maskWidth);
    releaseValue(maskColor);
    releaseValue(lineColor);
    releaseValue(lineStyle);
}

bool UCrossHairPreference::registerPreference(const char** path)
{
    GPreferenceManager* manager = GPreferenceManager::get();
    if (!manager)
        return false;
    static const GCommandManager::TableRow kToggleRow[] = {{GPreferenceManager::kCategory, kToggleCommand, 0, 0, 0}};
    // Without a command manager the page is still added; only the toggle command is missing.
    if (GCommandManager* commands = GCommandManager::instance())
        commands->registerCommandTable(kToggleRow, 1);
    return manager->addPreference(new UCrossHairPreference, path, nullptr);
}

bool UCrossHairPreference::getTitle(FString& out) const
{
    out.assignCString(kTitle);
    return true;
}

void UCrossHairPreference::showSettings()
{
    if (enabled)
        enabled->setValue(CrossHairSettings::isEnabled() ? 1 : 0);
    if (maskWidth)
        maskWidth->setValue(CrossHairSettings::getMaskWidth());
    if (maskColor)
        maskColor->setColor(UColor::UColorFromRGB24(CrossHairSettings::getMaskColor()));
    if (lineColor)
        lineColor->setColor(UColor::UColorFromRGB24(CrossHairSettings::getLineColor()));
    if (lineStyle)
        lineStyle->setValue(CrossHairSettings::getLineStyle());
}

// Changes the page values only; CrossHairSettings keeps its state until apply. If the page was not
// opened there are no values and nothing happens.
void UCrossHairPreference::resetToDefaults()
{
    if (enabled)
        enabled->setValue(0);
    if (maskWidth)
        maskWidth->setValue(CrossHairSettings::kDefaultMaskWidth);
    if (maskColor)
        maskColor->setColor(UColor::UColorFromRGB24(kResetMaskColor));
    if (lineColor)
        lineColor->setColor(UColor::UColorNamed(UColor::kBlack));
    if (lineStyle)
        lineStyle->setValue(CrossHairSettings::kDefaultLineStyle);
}

void UCrossHairPreference::apply()
{
    uint32_t rgb = 0;
    if (enabled)
        CrossHairSettings::setEnabled(enabled->getValue() != 0);
    if (maskWidth)
        CrossHairSettings::setMaskWidth(maskWidth->getValue());
    // Both colours share rgb, so each setter runs only after its own colorOf succeeded; otherwise
    // the line could receive the mask's colour.
    if (colorOf(maskColor, rgb))
        CrossHairSettings::setMaskColor(rgb);
    if (colorOf(lineColor, rgb))
        CrossHairSettings::setLineColor(rgb);
    if (lineStyle)
        CrossHairSettings::setLineStyle(lineStyle->getValue());
}

UView* UCrossHairPreference::createEditor(const FTypes::Rect& rect)
{
    UIWizard* wizard = UIWizard::getInstance();
    UView* view = wizard ? wizard->createViewByName(kTemplate, this, nullptr) : nullptr;
    if (!view)
        return nullptr;
    // Comes after the view is built, because the template's controls request their values through
    // getValue during that step. On a first opening there would be nothing to fill any earlier.
    showSettings();
    FTypes::Rect frame = view->getRect();
    // Moves the view by the difference of the corners and keeps the template's size; the size of
    // rect is not used. With the view at 10,10 and rect at 50,30 the offset is 40,20.
    frame.offset(rect.left - frame.left, rect.top - frame.top);
    view->setRect(frame, true);
    return view;
}

// Stores the settings in effect, not the page values, so edits that were not applied are not
// saved.
void UCrossHairPreference::saveToFile()
{
    FDefaultPool* pool = FDefaultPool::get();
    FDefaults* section = pool ? pool->getGroup(kDefaultsSection, 0, true) : nullptr;
    if (!section)
        return;
    section->setInt(kShowCursorKey, CrossHairSettings::isEnabled() ? 1 : 0);
    section->setInt(kMaskWidthKey, CrossHairSettings::getMaskWidth());
    // The colours go through a signed integer here and are cast back in loadFromFile, which keeps
    // their bits: 0xAAFFAA is stored as 11206570.
    section->setInt(kMaskColorKey, int32_t(CrossHairSettings::getMaskColor()));
    section->setInt(kLineColorKey, int32_t(CrossHairSettings::getLineColor()));
    section->setInt(kLineStyleKey, CrossHairSettings::getLineStyle());
}

void UCrossHairPreference::loadFromFile()
{
    FDefaultPool* pool = FDefaultPool::get();
    FDefaults* section = pool ? pool->getGroup(kDefaultsSection, 0, true) : nullptr;
    if (!section)
        return;
    // Each key is read on its own and stored is used only after a successful read, so a missing
    // key leaves its setting as it was.
    int32_t stored = 0;
    if (section->getInt(kShowCursorKey, &stored))
        CrossHairSettings::setEnabled(stored != 0);
    // The file is outside input: the width is clamped before any use.
    int64_t width = 0;
    // Read as 64 bits because cutting a number to 32 bits first could make it look valid:
    // 4294967298 would turn into 2.
    if (section->getInt64(kMaskWidthKey, &width))
        CrossHairSettings::setMaskWidth(width);
    if (section->getInt(kMaskColorKey, &stored))
        CrossHairSettings::setMaskColor(uint32_t(stored));
    if (section->getInt(kLineColorKey, &stored))
        CrossHairSettings::setLineColor(uint32_t(stored));
    if (section->getInt(kLineStyleKey, &stored))
        CrossHairSettings::setLineStyle(stored);
    // An open page follows the loaded settings, which replaces edits that were not yet applied.
    showSettings();
}

// Unlike saveToFile, this records what the page shows, including edits not yet applied. Each item
// falls back to its setting separately when its value does not exist.
bool UCrossHairPreference::writeToAttributes(FAttributes& attributes)
{
    uint32_t rgb = 0;
    attributes.setInt64(kEnabledAttribute, enabled ? (enabled->getValue() != 0) : CrossHairSettings::isEnabled());
    attributes.setInt64(kMaskWidthAttribute, maskWidth ? maskWidth->getValue() : CrossHairSettings::getMaskWidth());
    attributes.setInt64(kLineStyleAttribute, lineStyle ? lineStyle->getValue() : CrossHairSettings::getLineStyle());
    attributes.setUInt32(kMaskColorAttribute, colorOf(maskColor, rgb) ? rgb : CrossHairSettings::getMaskColor());
    attributes.setUInt32(kLineColorAttribute, colorOf(lineColor, rgb) ? rgb : CrossHairSettings::getLineColor());
    return true;
}

// Takes effect at once, without apply. Attributes that are absent keep their settings, and the
// answer is true even when none was found.
bool UCrossHairPreference::readFromAttributes(FAttributes& attributes)
{
    int64_t stored = 0;
    if (attributes.findInt64(kEnabledAttribute, &stored))
        CrossHairSettings::setEnabled(stored != 0);
    if (attributes.findInt64(kMaskWidthAttribute, &stored))
        CrossHairSettings::setMaskWidth(stored);
    if (attributes.findInt64(kLineStyleAttribute, &stored))
        CrossHairSettings::setLineStyle(int32_t(stored));
    if (attributes.findInt64(kMaskColorAttribute, &stored))
        CrossHairSettings::setMaskColor(uint32_t(stored));
    if (attributes.findInt64(kLineColorAttribute, &stored))
        CrossHairSettings::setLineColor(uint32_t(stored));
    showSettings();
    return true;
}

int32_t UCrossHairPreference::handleMessage(FMessage* message)
{
    // A click on a colour cell counts as handled even when no handler is installed.
    if (message && message->isName(kColorCellSelected))
    {
        if (gColorCellHandler)
            gColorCellHandler(message->getObject("ColorCell"));
        return 1;
    }
    if (!message || (!message->isName("Interpret") && !message->isName("CanInterpret")))
        return 0;
    GAction* action = cmCast<GAction>(message->getObject("Action"));
    const int32_t mode = FTypes::String::getDefaultCaseMode();
    // Category and name must both match; 0 leaves other commands to other handlers.
    if (!action || action->getCategory().compareCString(GPreferenceManager::kCategory, mode) != 0 ||
        action->getName().compareCString(kToggleCommand, mode) != 0)
        return 0;
    if (message->isName("Interpret"))
    {
        // The setting changes first and the page value then copies it with a notification, so an
        // open page's check box follows. "CanInterpret" skips this block and only answers 1.
        CrossHairSettings::setEnabled(!CrossHairSettings::isEnabled());
        if (enabled)
            enabled->setValueAndNotify(CrossHairSettings::isEnabled() ? 1 : 0);
    }
    return 1;
}

UValue* UCrossHairPreference::getValue(const char* name)
{
    UValue* value = nullptr;
    if (isName(name, "enabled"))
        value = enabled ? enabled : (enabled = new UValue);
    else if (isName(name, "maskWidth"))
        value = maskWidth ? maskWidth : (maskWidth = newWidthValue());
    else if (isName(name, "maskColor"))
        value = maskColor ? maskColor : (maskColor = new UColorValue);
    else if (isName(name, "lineColor"))
        value = lineColor ? lineColor : (lineColor = new UColorValue);
    else if (isName(name, "lineStyle"))
        value = lineStyle ? lineStyle : (lineStyle = new UIntValue(0, 1));
    // The controller is set on repeated requests too, not just when the value is made. The member
    // keeps the creator's reference and none is added for the caller, so the result is borrowed.
    if (value)
        value->setController(this, 0, false);
    return value;
}
