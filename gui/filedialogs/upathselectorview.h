#pragma once
// UPathSelectorView: lets the user pick a file or folder path: an optional
// label, a one-line field that shows and edits the path, and an optional
// "Browse..." button that opens the file or folder dialog.
//
// The string value is the single source of the shown text: an edit of the
// field changes the value, the view commits the text into the path, and
// every accepted change is announced to the view's dependents (changed 1).
// With kMustExist a typed path that does not exist is refused and the field
// shows the path again.
//
// Options: kLabelAbove puts the label above the field (else to its left),
// kHideInactiveText hides the field's text while the value is disabled,
// kMustExist (see above; the dialog then opens an existing file or chooses
// an existing folder), kBrowsePackages lets the dialog open packages, and
// the mode (kModeMask) is kFileMode for a file path, anything else a folder
// path.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/views/uview.h"

class CmLinkedList;
class FFileType;
class FNPath;
class FPath;
class ULabel;
class UStringValue;
class UTextEdit;

class UPathSelectorView : public UView
{
    CM_DECLARE_CLASS_COMMON(UPathSelectorView, UView)
public:
    static constexpr uint32_t kLabelAbove = 0x1;
    static constexpr uint32_t kHideInactiveText = 0x2;
    static constexpr uint32_t kMustExist = 0x4;
    static constexpr uint32_t kBrowsePackages = 0x8;
    static constexpr uint32_t kModeMask = 0xF0;
    static constexpr uint32_t kFileMode = 0x10;
    // The browse button reports with this tag.
    static constexpr int32_t kBrowseTag = 101;

    // With a value the path comes from its text (path is not used); without
    // one the view makes its own empty value and takes a reference on path
    // (a new empty path of the mode's type for null). Label and button
    // title are optional.
    UPathSelectorView(const FTypes::Rect& rect, uint32_t options, FNPath* path, const char* label,
                      const char* buttonTitle, UStringValue* value);
    UPathSelectorView(const UPathSelectorView&) = delete;
    UPathSelectorView& operator=(const UPathSelectorView&) = delete;
    ~UPathSelectorView() override;
    // Nothing in the program copies a path selector.
    CmObject* clone() const override { return nullptr; }

    // No new reference.
    FNPath* getPath() const { return path.get(); }
    // Ignores null; then updateText.
    void setPath(FNPath* newPath);
    // The value shows the path's text; the view announces a change. Call it
    // after changing the path object in place.
    void updateText();
    // The dialog's filter; the type is not owned and must outlive the view.
    void addFileType(FFileType* type);
    bool isFolderMode() const { return (options & kModeMask) != kFileMode; }
    uint32_t getOptions() const { return options; }
    // The value's enabled state; the button follows it.
    void setEnabled(bool on);
    virtual bool isEnabled();
    bool isPathSet() const;
    // Without kMustExist every path; with it, whether the file (file mode)
    // or folder exists.
    bool isPathAcceptable(FPath& candidate);

    UStringValue* getValue() const { return value.get(); }
    UTextEdit* getField() const { return field; }
    ULabel* getLabel() const { return label; }
    UView* getButton() const { return button; }

    // ----- UView ----------------------------------------------------------------------
    // The plain fitting, with the children's attachments not moving them.
    bool sizeToFit(int32_t marginX, int32_t marginY) override;
    // From the value (changed): commit the text. From the browse button
    // (pressed): the dialog.
    void update(CmObject* subject, int32_t message) override;

private:
    // The typed text into the path, or the path's text back into the value
    // when it is refused.
    void commitText();
    void browse();

    uint32_t options;
    CmRef<FNPath> path;
    CmRef<UStringValue> value;
    UView* button = nullptr;  // a child
    UTextEdit* field = nullptr;
    ULabel* label = nullptr;
    CmRef<CmLinkedList> fileTypes;
};
