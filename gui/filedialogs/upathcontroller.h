#pragma once
// UPathController: keeps one file or folder path and offers it to a skin as
// the string value "pathString" (tag 100) and the button value "browse"
// (tag 101), so that a skin builds a path editor from ordinary controls.
//
// An edit of "pathString" is taken into the path (refused, and the text put
// back, when kMustExist is set and the file or folder does not exist); the
// path then announces a change to its dependents, twice for an accepted
// edit. "browse" opens the choose-folder dialog for a folder path and the
// open-file dialog for a file path.
//
// GUI thread only. Its controller face is not counted: the object's own
// count (addRef and release) keeps it alive.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"

class FNPath;
class UValue;

class UPathController : public UValueContainer, public CmObject
{
    CM_DECLARE_CLASS_COMMON(UPathController, CmObject)
public:
    static constexpr int32_t kPathStringTag = 100;
    static constexpr int32_t kBrowseTag = 101;
    static constexpr uint32_t kMustExist = 0x1;

    // An empty path of that kind.
    explicit UPathController(bool folder);
    // Takes a reference on path; its type says file or folder (a new empty
    // folder path for null).
    explicit UPathController(FNPath* path);
    // Copies of the values (answering to the copy), the same path with a
    // reference of the copy's own, the kind and the options.
    UPathController(const UPathController& other);
    UPathController& operator=(const UPathController&) = delete;
    ~UPathController() override;
    CmObject* clone() const override { return new UPathController(*this); }

    using CmObject::release;
    CmObject* getObject() override { return this; }
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    // No new reference.
    FNPath* getPath() const { return path.get(); }
    // Ignores null and a path it has already; the path's type sets file or
    // folder; then updateText.
    void setPath(FNPath* newPath);
    // "pathString" shows the path's text.
    void updateText();
    bool isFolder() const { return folder; }
    void setOptions(uint32_t bits) { options = bits; }
    uint32_t getOptions() const { return options; }

    // Every change notice, whatever the message, goes to onValueChanged.
    void update(CmObject* subject, int32_t message) override;
    void onValueChanged(UValue* value);

private:
    void commitText();
    void browse();

    CmRef<FNPath> path;
    bool folder = true;
    uint32_t options = 0;
    UValue* pathString = nullptr;  // owned by the container
};
