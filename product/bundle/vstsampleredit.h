#pragma once
// VstSamplerEdit: the final instrument class, the object that the
// instrument's component entry creates for each instance: the piano product
// class with the bundle's own properties. It adds no fields of its own and
// is allocated through the engine objects' counted operators. It makes its
// editor (VellorEditor) with itself and keeps it, as the plug-in's editor
// that the view component finds, until it goes. The editor is set up after
// the first initialisation has restored the piano's state, and from then
// on keeps that state. Its private file properties (bundleproperties.h) let a host that
// shares no object with the bundle load program and bank files and region
// documents through the engine's own functions, render offline and name
// the sample files that could not be opened.

#include <string>

#include "base/object/cmref.h"
#include "product/bundle/bundleproperties.h"
#include "product/piano/vellor.h"

class VellorEditor;

class VstSamplerEdit : public Vellor
{
public:
    explicit VstSamplerEdit(ComponentInstance instance);
    ~VstSamplerEdit() override;

    // The piano's initialisation, then, the first time, the editor's set-up.
    void onInitialize() override;
    IVsEditor* getEditorInterface() override;
    // The editor once it is set up.
    CmObject* getStateEditor() override;
    VellorEditor* getPianoEditor() const { return pianoEditor.get(); }

    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                         uint32_t dataSize) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& dataSize,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;

private:
    // The file and level properties; the checks of scope and element done.
    OSStatus setFileProperty(AudioUnitPropertyID id, const void* data, uint32_t dataSize);
    OSStatus setNumberProperty(AudioUnitPropertyID id, const void* data, uint32_t dataSize);
    // The missing-samples list (bundleproperties.h) of the current program.
    std::string missingSampleList();
    // Empties the first program slot and reads the region document at path
    // into it, then has the engine play the new zones as after a program
    // load. False for a file the region reader refuses; the slot then keeps
    // the regions read before the damage.
    bool loadRegionFile(const char* path);

    CmRef<VellorEditor> pianoEditor;
};
