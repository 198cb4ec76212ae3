#pragma once
// UTextEditController: the controller of a window that shows one text
// document in a text stream viewer. It offers the values "openFile" (tag 0)
// and "saveFile" (tag 1), builds the viewer for the skin's custom view
// "editView" inside a scroll view, and keeps the window's title equal to the
// document's file name, or "Untitled".
//
// Saving copies the document into the chosen file through the safe save, so
// that saving over the open file, or a failed write, never loses the old
// content. GUI thread only.

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"

class FPath;
class FStream;
class UTextStreamViewer;
class UWindow;

class UTextEditController : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS_COMMON(UTextEditController, CmObject)
public:
    static constexpr int32_t kOpenFileTag = 0;
    static constexpr int32_t kSaveFileTag = 1;

    // A reference to document (null: none).
    explicit UTextEditController(FStream* document);
    // Copies of the values (answering to the copy), the same document with a
    // reference of the copy's own, the same viewer and the same file types.
    UTextEditController(const UTextEditController& other);
    UTextEditController& operator=(const UTextEditController&) = delete;
    ~UTextEditController() override;
    CmObject* clone() const override { return new UTextEditController(*this); }

    // The editor's plain-text file type: "Text File", Mac type "TXT",
    // extensions "txt", no MIME type. It matches the text filter's type by
    // its extension.
    static const FFileType& getTextFileType();

    void setDocument(FStream* document);
    FStream* getDocument() const { return document.get(); }
    UTextStreamViewer* getViewer() const { return viewer; }
    // Adds a filter of the file dialogs.
    void addFileType(const FFileType& type);
    // The title, or without one the document's file name ("Untitled" for a
    // document that is no file), given to the window of this controller.
    void updateWindowTitle(const char* title);
    // The window whose controller this is, or null.
    UWindow* findWindow();
    // Writes the document into path through the safe save; false (path and
    // title untouched) when there is no document or the save failed.
    bool saveTo(FPath& path);

    // ----- IController and CmObject --------------------------------------------------
    CmObject* getObject() override { return this; }
    UView* createView(FViewNode* node, UIDescription* description) override;
    int32_t handleMessage(FMessage* message) override;
    void update(CmObject* subject, int32_t message) override;

private:
    void open();
    void save();
    // The viewer is not counted: the controller watches it and forgets it
    // when the view is destroyed, so neither the original nor a copy keeps
    // a freed viewer.
    void watchViewer(UTextStreamViewer* newViewer);

    CmRef<FStream> document;
    UTextStreamViewer* viewer = nullptr;
    CmLinkedList fileTypes;
};
