#pragma once
// VsEditorController: the base of every editor page controller. A page is a
// reference-counted object that serves its named values to the skin (its
// value container), hears the adapter-layer controls (CControlListener) and
// reaches the engine through its editor, which it never outlives. The
// controller's retain and release act on the object's count, so a controller
// list that holds the page keeps it alive.
//
// Registering a page: create it with the editor (count 1), registerPage adds
// it to the editor's controller list under its name (the list takes a
// reference) and drops the creator's. A page that wants the editor's update
// codes adds itself as a dependent of the editor in its constructor and
// removes itself in its destructor; it then hears update (editor, code).
//
// Class name "VsEditorController", a kind of "CmObject". Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/controllers/uvaluecontainer.h"
#include "plugin/adapters/ccontrol.h"

class FControllerList;
class VstSampler;
class VstSamplerEditor;
class VstSamplerVoices;

// The value container with its controller release reached through
// releaseController: a class that is a CmObject too cannot declare a release
// of its own, since the object's release answers the count and the
// controller's answers nothing.
class CountedValueContainer : public UValueContainer
{
public:
    CountedValueContainer() = default;
    CountedValueContainer(const CountedValueContainer& other) = default;
    void release() final { releaseController(); }

protected:
    virtual void releaseController() = 0;
};

class VsEditorController : public CmObject, public CountedValueContainer, public CControlListener
{
    CM_DECLARE_CLASS(VsEditorController, CmObject)
public:
    // An empty value container and the editor (not owned).
    explicit VsEditorController(VstSamplerEditor* editor = nullptr);
    // The values (cloned as the container copies them; those that answered
    // to other answer to the copy) and the editor.
    VsEditorController(const VsEditorController& other);
    VsEditorController& operator=(const VsEditorController&) = delete;
    ~VsEditorController() override;

    // Adds page to list under name and drops the creator's reference, so the
    // list holds the only one; returns page.
    static VsEditorController* registerPage(FControllerList& list, const char* name, VsEditorController* page);

    // A page made by class name (without editor) learns its editor and the
    // name it is registered under; here only the editor is kept.
    virtual void attachEditor(VstSamplerEditor* newEditor, const char* name);

    // A key command of the page; false: not handled here.
    virtual bool interpretCommand(const char* category, const char* name);

    // --- IController: retain and release act on the object's count.
    using CmObject::release;
    void retain() override { incrementRefCount(); }
    CmObject* getObject() override { return this; }
    // Reached through either base; a page answers messages by overriding it.
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    // --- CControlListener: nothing here.
    void valueChanged(CControl* control) override;

    VstSamplerEditor* getEditor() const { return editor; }
    // The editor's sampler and its voice pool; null without either.
    VstSampler* getSampler() const;
    VstSamplerVoices* getVoices() const;

protected:
    void releaseController() override { decrementRefCount(); }

private:
    VstSamplerEditor* editor;
};
