/*
 * Lets the user rename and delete presets on a working list and carries the result over to the
 * source list only on OK. The constructor fills the working list with the source's own preset
 * objects, and the string list shows its entries row by row. Buttons arrive through update; commit
 * then matches the two lists by object identity, so renamed presets are still recognised.
 */
#include "gui/presets/uorganizepresetsdialog.h"

#include "base/object/cmcast.h"
#include "base/text/ftypesstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/presets/presettree.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ustringlist.h"
#include "gui/values/uvalue.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetlist.h"

CM_DEFINE_ABSTRACT_CLASS(UOrganizePresetsDialog, UModalDialog)

namespace
{

UTranslatableText organizeText = {"Organize Presets"};
UTranslatableText presetsText = {"Presets"};
UTranslatableText deleteText = {"Delete"};
UTranslatableText renameText = {"Rename"};
UTranslatableText nameTitleText = {"Type In Preset Name"};
UTranslatableText namePromptText = {"Name"};

}  // namespace

UOrganizePresetsDialog::UOrganizePresetsDialog(FPresetList* list, const char* title)
    : UModalDialog(FTypes::Rect(0, 0, kWidth, kHeight), kStyle, title ? title : getTranslatedText(organizeText)),
      source(list)
{
    // Without a list no control is made, not even the OK and Cancel buttons.
    if (!list)
        return;
    edited = new FPresetList(list->getListName().text());
    for (int32_t i = 0; i < list->getCount(); i++)
    {
        FPreset* preset = list->getPreset(i);
        if (!preset)
            continue;
        // The same object goes into the working list, with a reference added for it; commit finds
        // the preset again by this pointer.
        preset->addRef();
        edited->add(preset, preset->getName().text(), preset->isModifiable(), -1);
    }

    UScheme* scheme = getScheme();
    const int32_t m = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t bh = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t bw = scheme ? scheme->getMetric(kMetricButtonWidth) : 0;
    const int32_t w = getWidth();
    const int32_t h = getHeight();

    // Laid out from the bottom edge: with margin 10, button height 20 and dialog height 300 the
    // list ends at 220, the Delete and Rename buttons take 230 to 250, and 50 remain below for OK
    // and Cancel.
    strings =
        new UStringList(FTypes::Rect(m, m, w - m, h - 4 * m - 2 * bh), kListStyle, 0, getTranslatedText(presetsText));
    for (int32_t i = 0; i < edited->getCount(); i++)
        strings->addString(edited->getName(i));
    addChild(strings);

    const FTypes::Rect deleteRect(w - m - bw, h - 3 * m - 2 * bh, w - m, h - 3 * m - bh);
    if (UView* button = makeButton(deleteRect, nullptr, getTranslatedText(deleteText), kDeleteTag))
        addChild(button);
    const FTypes::Rect renameRect(deleteRect.left - bw - m, deleteRect.top, deleteRect.left - m, deleteRect.bottom);
    if (UView* button = makeButton(renameRect, nullptr, getTranslatedText(renameText), kRenameTag))
        addChild(button);
    addOkCancelButtons(kOkTag, kCancelTag, nullptr);
}

UOrganizePresetsDialog::~UOrganizePresetsDialog()
{
    if (edited)
        edited->release();
}

void UOrganizePresetsDialog::update(CmObject* subject, int32_t message)
{
    UValue* button = cmCast<UValue>(subject);
    // A value of 0, as well as a subject that is no UValue, goes to the base class; only a nonzero
    // value acts here.
    if (!button || button->getValue() == 0)
    {
        UModalDialog::update(subject, message);
        return;
    }
    switch (button->getTag())
    {
        case kOkTag:
            commit();
            close();
            break;
        case kCancelTag:
            close();
            break;
        case kRenameTag:
            renameSelected();
            break;
        case kDeleteTag:
            deleteSelected();
            break;
        default:
            break;
    }
}

void UOrganizePresetsDialog::renameSelected()
{
    if (!strings || !edited)
        return;
    // Rename acts on the first selected row alone, while delete takes the whole selection.
    const int32_t row = strings->getFirstSelected();
    if (row < 0 || row >= edited->getCount() || !edited->isModifiable(row))
        return;
    FTypes::String entered;
    if (!UCommonDialog::runInputDialog(getTranslatedText(nameTitleText), getTranslatedText(namePromptText),
                                       edited->getName(row), entered, false))
        return;
    // A name another row has would make two presets of one name (and, in a
    // list kept as files, one file in place of another).
    if (entered.isEmpty())
        return;
    for (int32_t i = 0; i < edited->getCount(); i++)
        if (i != row && isSamePresetName(edited->getName(i), entered.text()))
            return;
    // The visible row changes only if the working list accepted the name, so both keep the same
    // text.
    if (edited->rename(row, entered.text()))
        strings->setString(row, entered.text());
}

void UOrganizePresetsDialog::deleteSelected()
{
    if (!strings || !edited)
        return;
    // Going from the last row keeps the rows still to be visited in place: with 1 and 3 selected,
    // 3 goes first and 1 is still 1. A row the working list refuses to remove stays visible, so
    // the row numbers keep matching.
    for (int32_t row = strings->getCount() - 1; row >= 0; row--)
        if (strings->isRowSelected(row) && edited->remove(row))
            strings->removeAt(row);
}

void UOrganizePresetsDialog::commit()
{
    if (!source || !edited)
        return;
    // The source presets that lost their row go first, from the last, so
    // that the indexes below stay valid.
    for (int32_t i = source->getCount() - 1; i >= 0; i--)
    {
        FPreset* preset = source->getPreset(i);
        bool kept = false;
        for (int32_t row = 0; row < edited->getCount() && !kept; row++)
            kept = edited->getObject(row) == preset;
        if (!kept)
            source->remove(i);
    }
    // Renames follow the removals, so a name freed by a deleted preset is available: delete "A",
    // rename "B" to "A", and the deleted "A" is handled before the rename reaches the source.
    for (int32_t row = 0; row < edited->getCount(); row++)
    {
        CmObject* standsFor = edited->getObject(row);
        const char* name = edited->getName(row);
        for (int32_t i = 0; i < source->getCount(); i++)
            if (source->getPreset(i) == standsFor)
            {
                if (!isSamePresetName(source->getName(i), name))
                    source->rename(i, name);
                break;
            }
    }
}
