#pragma once
// VstAboutDialog: the instrument's about box. A modal window built from the
// skin template "about" when the skin has one (its controls show the values
// "version", "thanks" and "scroll"), otherwise a picture (the one given, else
// the skin's "bmAbout") with the version line at its bottom; without either
// a 500 x 300 window with the version line. A click that no view takes
// closes it.
//
// The caller runs it (runModal), then disposes of it. GUI thread only.

#include <cstdint>

#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/umodaldialog.h"

class FString;
class UBitmap;
class ULabel;

class VstAboutDialog : public UModalDialog, public IController
{
    CM_DECLARE_CLASS_COMMON(VstAboutDialog, UModalDialog)
public:
    static constexpr int32_t kWidth = 500;
    static constexpr int32_t kHeight = 300;
    static constexpr int32_t kWindowStyle = 0x10000000;
    // Blanks in front of the "thanks" text, so that it scrolls in.
    static constexpr int32_t kThanksIndent = 30;

    // version and credits may be null (empty); picture may be null.
    VstAboutDialog(const char* version, const char* credits, UBitmap* picture);
    ~VstAboutDialog() override;
    CmObject* clone() const override { return nullptr; }
    // The window's count; views bound to the values hold no count of the
    // dialog (the controller face's retain and release do nothing).
    using UModalDialog::release;
    // The window's message handling, on both faces.
    int32_t handleMessage(FMessage* message) override { return UModalDialog::handleMessage(message); }

    // ----- IController: its own values only ----------------------------------------
    UValue* getValue(const char* name) override { return values.getValue(name); }
    CmObject* getObject() override { return this; }

    // A click that no child takes closes the dialog; always handled.
    bool onMouseDown(const FTypes::Point& where) override;

    // The version line (null when the skin template was used).
    ULabel* getVersionLabel() const { return versionLabel; }
    // The text of a value ("" when absent).
    void getText(const char* name, FString& out);

private:
    void buildFromTemplate(UView* view);
    void buildFromPicture(UBitmap* picture, const char* version);

    UValueContainer values;
    ULabel* versionLabel = nullptr;
};
