// The skin description's custom view settings, built from the
// "customsettings" resources. These sit above the settings classes, which
// sit above the skin, so they are defined here rather than with the rest of
// the description.

#include <cstdlib>
#include <cstring>

#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewlayouts.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/skin/description/uidescription.h"
#include "gui/language/utranslator.h"
#include "gui/skin/settings/fcustomsettingsnodes.h"
#include "gui/skin/settings/ucustomlayoutitem.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/tree/skinoptions.h"

namespace
{

// A title of the skin as shown: translated when the skin's texts are.
const char* shownSkinTitle(const char* title)
{
    // A title without a translation is shown as it stands in the skin.
    if (skinOptions & SkinOption::kTranslate)
        if (const char* translation = UTranslator::get().lookup(title))
            return translation;
    return title;
}

}  // namespace

// Null when the skin has no such element; a null name is looked up as "". The caller receives the
// new object's first reference, which restoreDefault, for one, adopts.
UCustomViewSettings* UIDescription::createCustomViewSettings(const char* name) const
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    FTagNode* node = resources ? resources->findSectionChild(name ? name : "", SkinElement::kCustomSettings) : nullptr;
    return node ? buildCustomViewSettings(node) : nullptr;
}

// Walks the element's children once and adds them in their order, which matters because the menu's
// commands address items by position. A node of another type gives null.
UCustomViewSettings* UIDescription::buildCustomViewSettings(FTagNode* node) const
{
    auto* element = dynamic_cast<FCustomSettingsNode*>(node);
    if (!element)
        return nullptr;
    const bool extended = (element->getStyle() & FCustomSettingsNode::kExtended) != 0;
    // The items' titles were translated as they were read.
    const char* title = shownSkinTitle(element->getTitle());
    UCustomViewSettings* settings = nullptr;
    UExtCustomViewSettings* extSettings = nullptr;
    if (extended)
    {
        extSettings = new UExtCustomViewSettings(element->getName(), title);
        extSettings->setCategory(element->getCategory());
        settings = extSettings;
    }
    else
        settings = new UCustomViewSettings(element->getName(), title);
    // The settings take a 16-bit style; higher bits of the element's style are cut off here.
    settings->setStyle(uint16_t(element->getStyle() & 0xFFFF));

    for (int32_t i = 0; i < element->getChildCount(); ++i)
    {
        FTagNode* child = element->getChild(i);
        if (auto* itemNode = dynamic_cast<FCustomItemNode*>(child))
        {
            const auto itemStyle = uint16_t(itemNode->getStyle() & 0xFFFF);
            UCustomSettingsItem* item = nullptr;
            if (extSettings)
            {
                // An extended item carries its group as a name. It is matched against the groups
                // only when the view is arranged, so an item may come before its group in the
                // element.
                auto* extItem = new UExtCustomSettingsItem(itemNode->getName(), itemNode->getTitle(), itemStyle,
                                                           itemNode->getCondition());
                extItem->setGroup(itemNode->getGroup());
                extItem->setCommand(itemNode->getCommand());
                extItem->setShortcut(itemNode->getShortcut());
                item = extItem;
            }
            else
            {
                item = new UCustomSettingsItem(itemNode->getName(), itemNode->getTitle(), itemNode->getCondition(),
                                               itemStyle);
                // A plain item has a group number instead: "12" gives 12, and a text that does not
                // begin with a number gives 0.
                item->setGroupNumber(int16_t(std::strtol(itemNode->getGroup(), nullptr, 10)));
            }
            item->setAlternative(itemNode->getAlternative());
            // Variants go to a list of their own, so they take up no item position and get the
            // variant commands in the menu.
            if (itemStyle & UCustomSettingsItem::kVariant)
                settings->addVariant(item);
            else
                settings->addItem(item);
        }
        else if (auto* groupNode = dynamic_cast<FCustomGroupNode*>(child); groupNode && extSettings)
            extSettings->addGroup(new UCustomSettingsGroup(groupNode->getName(), groupNode->getParentName(),
                                                           int16_t(groupNode->getStyle()),
                                                           int32_t(groupNode->getAttach())));
    }
    // Comes last, when the items and their command names are in place. Group elements inside plain
    // settings have been passed over by then.
    settings->registerCommands();
    return settings;
}

// Gathers names, titles and default marks for a choice of layouts without building any settings.
// The result is made at the first match, so the caller gets null rather than an empty list.
UCustomViewLayouts* UIDescription::getCustomViewLayouts(const char* prefix) const
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    if (!resources)
        return nullptr;
    const char* wanted = prefix ? prefix : "";
    // An empty prefix has length 0, for which strncmp answers 0, so it matches each custom
    // settings element. "Mixer" matches "Mixer" and "MixerSmall" but not "mixer".
    const size_t length = std::strlen(wanted);
    UCustomViewLayouts* layouts = nullptr;
    for (int32_t i = 0; i < resources->getChildCount(); ++i)
    {
        auto* element = dynamic_cast<FCustomSettingsNode*>(resources->getChild(i));
        if (!element || !element->isKindOf(SkinElement::kCustomSettings) ||
            std::strncmp(element->getName(), wanted, length) != 0)
            continue;
        const char* title = shownSkinTitle(element->getTitle());
        if (!layouts)
            layouts = new UCustomViewLayouts(wanted);
        // More than one element may carry the default bit; each is passed on with its mark.
        const bool isDefault = (element->getStyle() & FCustomSettingsNode::kDefault) != 0;
        layouts->addLayout(
            new UCustomLayoutItem(element->getName(), title, isDefault ? UCustomLayoutItem::kDefaultLayout : 0));
    }
    return layouts;
}
