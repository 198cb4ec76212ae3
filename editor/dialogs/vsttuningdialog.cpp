/*
 * Shows a tuning table as 128 editable cents values and writes each change straight back to the
 * caller's table. The constructor fills one value per key and registers this dialog as its
 * controller; every edit, reset and button press then arrives in update, which tells them apart by
 * tag. The table holds octaves while the values hold cents, so each crossing scales by 1200.
 */
#include "editor/dialogs/vsttuningdialog.h"

#include <cstdio>

#include "base/object/cmcast.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "plugin/util/notenames.h"

VstTuningDialog::VstTuningDialog(const char* descriptionName, double* tuningTable, const double* resetTable)
    : UDialogController(descriptionName), tuningTable(tuningTable), resetTable(resetTable)
{
    char name[32];
    char note[16];
    for (int32_t key = 0; key < kKeyCount; ++key)
    {
        auto* label = new UStringValue;
        formatNoteName(key, note);
        label->setString(note);
        std::snprintf(name, sizeof name, "key%d", key);
        values.addValue(label, nullptr, 0, name);

        auto* cents = new UFloatDefValue(-kMaxCents, kMaxCents, 0.0f);
        cents->setPrecision(2);
        cents->setUnitStepping(true);
        // An entry of 0.05 octaves shows as 60 cents. The value is set before addValue makes this
        // dialog its controller, so filling the dialog is not taken for an edit.
        cents->setFloat(tuningTable ? float(1200.0 * tuningTable[key]) : 0.0f);
        std::snprintf(name, sizeof name, "tune%d", key);
        values.addValue(cents, this, kFirstTuneTag + key, name);
    }
    values.addBoolValue(this, kResetTag, "Reset");
    // The OK and Cancel buttons bind to these, so they report their tags
    // here.
    values.addBoolValue(this, kOkTag, "ok");
    values.addBoolValue(this, kCancelTag, "cancel");
}

VstTuningDialog::~VstTuningDialog()
{
    values.removeAll();
}

void VstTuningDialog::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value)
    {
        UDialogController::update(subject, message);
        return;
    }
    const int32_t tag = value->getTag();
    if (tag == kResetTag)
    {
        if (!resetTable)
            return;
        // Each set comes back here as a key's change and reaches the table.
        for (int32_t key = 0; key < kKeyCount; ++key)
            if (auto* cents = cmCast<UFloatValue>(values.findValueByTag(kFirstTuneTag + key)))
                cents->setFloatAndNotify(float(resetTable[key]));
        return;
    }
    if (tag >= kFirstTuneTag && tag < kFirstTuneTag + kKeyCount)
    {
        // Tag 1069 is key 69; 60 cents go into the table as 0.05.
        if (tuningTable)
            tuningTable[tag - kFirstTuneTag] = double(value->getFloatValue() / 1200.0f);
        return;
    }
    // Noted before the dialog closes, so the caller finds isCancelled set once it has control
    // again.
    if (tag == kCancelTag)
        cancelled = true;
    if (tag == kOkTag || tag == kCancelTag)
        closeDialog();
}

UView* VstTuningDialog::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node || !CmObject::isSameName(kScrollViewName, node->getName()))
        return nullptr;
    UView* view = UIWizard::getInstance()->createViewByName(kScrollTemplate, this, nullptr);
    if (!view)
        return nullptr;
    view->sizeToFit(0, 0);
    // In the place of the skin's view, at its own fitted size.
    FTypes::Rect frame = view->getRect();
    const URect place = node->getRect();
    // Only the position moves: a view at left 0 for a place at left 10 shifts by 10 and keeps its
    // fitted width and height, which may differ from the place's.
    frame.offset(place.left - frame.left, place.top - frame.top);
    view->setRect(frame, false);
    return view;
}

void VstTuningDialog::copyValues(double out[kKeyCount]) const
{
    for (int32_t key = 0; key < kKeyCount; ++key)
    {
        auto* cents = cmCast<UFloatValue>(values.findValueByTag(kFirstTuneTag + key));
        out[key] = cents ? double(cents->getFloat()) : -1.0;
    }
}

// A key whose value is missing or is no float value keeps its table entry.
void VstTuningDialog::applyValuesToTable() const
{
    if (!tuningTable)
        return;
    for (int32_t key = 0; key < kKeyCount; ++key)
        if (auto* cents = cmCast<UFloatValue>(values.findValueByTag(kFirstTuneTag + key)))
            tuningTable[key] = double(cents->getFloat() / 1200.0f);
}
