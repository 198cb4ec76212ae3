#pragma once
// UPathListController: keeps a list of folder paths and offers it to a skin
// as the string list "pathList" (tag 2) with the buttons "addPath" (tag 0:
// asks for an existing folder and appends it unless the list has it
// already) and
// "removePath" (tag 1: removes the selected entry).
//
// The list is an outside object list (IList) whose elements are path
// objects; an element that is no path shows as an empty entry. GUI thread
// only.

#include <cstdint>

#include "gui/controllers/fcontroller.h"
#include "gui/controllers/uvaluecontainer.h"

class FPath;
class IList;
class UStringListValue;

class UPathListController : public FController
{
    CM_DECLARE_CLASS_COMMON(UPathListController, FController)
public:
    static constexpr int32_t kAddPathTag = 0;
    static constexpr int32_t kRemovePathTag = 1;
    static constexpr int32_t kPathListTag = 2;

    // The three values; no list.
    UPathListController();
    // Copies of the values (answering to the copy) and the same path list
    // with a reference of the copy's own.
    UPathListController(const UPathListController& other);
    UPathListController& operator=(const UPathListController&) = delete;
    ~UPathListController() override;
    CmObject* clone() const override { return new UPathListController(*this); }

    // ----- IController -----------------------------------------------------------------
    UValue* getValue(const char* name) override { return values.getValue(name); }

    // Takes a reference on the list (null: none) and refills "pathList".
    void setPathList(IList* list);
    IList* getPathList() const { return pathList; }
    // Whether some element is a path equal to path.
    bool containsPath(const FPath& path);

    void update(CmObject* subject, int32_t message) override;
    void onValueChanged(UValue* value);

private:
    void addPath();
    void removeSelectedPath();

    UValueContainer values;
    UStringListValue* pathStrings = nullptr;  // owned by the container
    IList* pathList = nullptr;
};
