#pragma once
// The skin service's component interfaces: a component loads a skin into a
// description of its own and builds dialogs, windows and views from its
// templates against a controller object of its own. Results: 0 success, 1
// failure, 2 invalid argument.

#include <cstdint>

#include "base/object/funknown.h"

class IPlugView2;
class IWindow;
class UBitmap;
class UView;

class IGuiDescription : public FUnknown
{
public:
    // A path object (an "FNPath").
    virtual int32_t loadSkin(FUnknown* path) = 0;
    // A data resource (an XML skin) or a resource archive of a module (a
    // platform bundle; null: the program's).
    virtual int32_t loadSkinResource(void* module, const char* name) = 0;
    virtual int32_t loadSkinArchiveResource(void* module, const char* name) = 0;
    virtual int32_t loadDescriptionText(const char* text) = 0;
    // Runs the template as a modal dialog: 0 when confirmed.
    virtual int32_t runDialog(const char* templateName, FUnknown* controller) = 0;
    // The template in a document window or a panel; the window's interface
    // (the caller's reference) when window is given.
    virtual int32_t openWindow(const char* templateName, FUnknown* controller, IWindow** window) = 0;
    virtual int32_t openPanel(const char* templateName, FUnknown* controller, IWindow** window) = 0;
    // The template's view (the caller's reference).
    virtual int32_t createView(const char* templateName, FUnknown* controller, UView** view) = 0;
    // A bitmap of the skin (no reference added).
    virtual int32_t getBitmap(const char* name, UBitmap** bitmap) = 0;

protected:
    ~IGuiDescription() = default;
};

class IGuiDescription2 : public IGuiDescription
{
public:
    // The template's view as a plug-in view (the caller's reference).
    virtual int32_t createPlugView(const char* templateName, FUnknown* controller, IPlugView2** view) = 0;

protected:
    ~IGuiDescription2() = default;
};

// The two class identifiers under which the host offers the skin service.
extern const FUID kGuiDescriptionClassId;
extern const FUID kGuiDescription2ClassId;
