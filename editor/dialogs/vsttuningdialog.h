#pragma once
// VstTuningDialog: the modal editor of the instrument's 128-key tuning
// table, one detune in cents per MIDI key. It edits the table in place and
// live: every change of a key's value is written into the table at once, so
// the user hears it while the dialog is open; Cancel therefore keeps what
// was already applied and only tells its caller not to go on.
//
// Values answered to the skin, per key i = 0..127: "key%d" (tag 0, the
// note name, no controller) and "tune%d" (tag 1000 + i, -99..99 cents, two
// decimals, stepped); then "Reset" (tag 10000), which puts back the reset
// table's cents (ignored without a reset table). The OK and Cancel buttons
// bind to "ok" (tag 1) and "cancel" (tag -1); either closes the dialog.
//
// The skin view "scrollTuneView" is built from the template
// "tuningScaleView" with the dialog as controller.
//
// The tables belong to the caller and must outlive the dialog. Main thread
// only.

#include <cstdint>

#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/udialogcontroller.h"

class VstTuningDialog : public UDialogController
{
public:
    static constexpr int32_t kKeyCount = 128;
    static constexpr int32_t kFirstTuneTag = 1000;
    static constexpr int32_t kResetTag = 10000;
    static constexpr float kMaxCents = 99.0f;
    static constexpr const char* kScrollViewName = "scrollTuneView";
    static constexpr const char* kScrollTemplate = "tuningScaleView";

    // tuningTable: 128 offsets in octaves (cents / 1200), edited in place.
    // resetTable: 128 cents that "Reset" restores, or null.
    VstTuningDialog(const char* descriptionName, double* tuningTable, const double* resetTable);
    ~VstTuningDialog() override;
    VstTuningDialog(const VstTuningDialog&) = delete;
    VstTuningDialog& operator=(const VstTuningDialog&) = delete;
    // A dialog edits tables it does not own: not cloned.
    CmObject* clone() const override { return nullptr; }

    // A change of one of the dialog's values, by tag.
    void update(CmObject* subject, int32_t message) override;
    // The dialog's own values only.
    UValue* getValue(const char* name) override { return values.getValue(name); }
    UValue* findValue(const char* name, int32_t) override { return values.getValue(name); }
    // "scrollTuneView": the template "tuningScaleView" sized to its
    // contents, in the skin view's place; null for every other name.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // out[i]: the cents shown for key i; -1 where the value is missing or no
    // float value.
    void copyValues(double out[kKeyCount]) const;
    // Sets every table entry from the value shown (cents / 1200).
    void applyValuesToTable() const;

    bool isCancelled() const { return cancelled; }
    UValueContainer& getValues() { return values; }

private:
    double* tuningTable;
    const double* resetTable;
    UValueContainer values;
    bool cancelled = false;
};
