#pragma once
// The interfaces through which a plug-in component has the toolkit build its
// editor from a skin: conditions, custom views, commands, "Apply",
// sub-controllers, the skin and its resources, and a plain view of its own.
// Each operation answers the system's result codes (0 ok) unless noted.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "base/object/funknown.h"

class IPlugView;

// The skin conditions a component answers: 0 when the condition holds.
class IPlugConditions : public FUnknown
{
public:
    virtual int32_t checkCondition(const char* name) = 0;

    // 4C9BD1A4-68FB4D77-8DEDCCF9-4F01415D
    static const FUID iid;

protected:
    ~IPlugConditions() = default;
};

// Custom views of a component's skin, made as plug-in views.
class IPlugViewFactory : public FUnknown
{
public:
    // A new view (the caller's reference) for the custom element of that name.
    virtual int32_t createView(const char* name, const FTypes::Rect& rect, IPlugView** view) = 0;
    virtual int32_t checkCondition(const char* name) = 0;

    // 5DB44BA4-F1F741D5-BD3121B9-58BA994B
    static const FUID iid;

protected:
    ~IPlugViewFactory() = default;
};

// Custom views made from the element itself. On entry *object is the
// element (an IViewNode); the factory replaces it with what it made (the
// caller's reference) or null, or leaves it to say it made nothing.
class IPlugViewFactory2 : public FUnknown
{
public:
    virtual int32_t createView(const char* name, const FTypes::Rect& rect, FUnknown** object) = 0;

    // 53D29FE8-ED00400B-9E6D4DD8-0444B116
    static const FUID iid;

protected:
    ~IPlugViewFactory2() = default;
};

// A skin element as a component reads it. Texts stay valid while the
// element lives.
class IViewNode : public FUnknown
{
public:
    virtual const char* getName() = 0;
    virtual const char* getTitle() = 0;
    virtual const char* getTooltip() = 0;
    // "" for an attribute without value, null for one the element lacks.
    virtual const char* getAttribute(const char* name) = 0;
    // "#" followed by hexadecimal digits or a decimal number; the default
    // when the attribute is absent or empty.
    virtual int32_t getAttributeInt(const char* name, int32_t defaultValue) = 0;
    virtual int32_t getPropertyCount() = 0;
    // Null when there is no such property child.
    virtual const char* getPropertyName(int32_t index) = 0;
    virtual const char* getPropertyValue(int32_t index) = 0;
    virtual const char* getProperty(const char* name) = 0;

    // CE305C6E-BE1E4179-A81FD2A3-C87F983B
    static const FUID iid;

protected:
    ~IViewNode() = default;
};

// Commands of a component: 0 done (or can be done), 4 refused.
class IPlugCommandHandler : public FUnknown
{
public:
    virtual int32_t interpretCommand(const char* category, const char* name, bool checkOnly) = 0;

    // 9FC17BEB-3A514077-A25A7726-D3D3D711
    static const FUID iid;

protected:
    ~IPlugCommandHandler() = default;
};

// "Apply" of a component's dialog: 4 refuses it.
class IPlugApplyHandler : public FUnknown
{
public:
    virtual int32_t apply() = 0;

    // 4E1CA221-835F4145-AA605EE8-1C07BE14
    static const FUID iid;

protected:
    ~IPlugApplyHandler() = default;
};

// Named controllers of their own for parts of a component's skin.
class IPlugSubControllers : public FUnknown
{
public:
    // The controller object (the caller's reference).
    virtual int32_t getController(const char* name, FUnknown** object) = 0;

    // E9E38A1D-BFA84FBF-A35B5F00-907B66E1
    static const FUID iid;

protected:
    ~IPlugSubControllers() = default;
};

// A component whose editors are skins it carries.
class IPlugSkinEditor : public FUnknown
{
public:
    static constexpr int32_t kTemplateNameSize = 128;

    // The controller object of editor index (the caller's reference).
    virtual int32_t getController(int32_t index, FUnknown** object) = 0;
    // With templateName, the template to build (a buffer of
    // kTemplateNameSize bytes); with skinText, the skin text (a buffer of at
    // least the reported size); with size, the byte size of the skin text.
    virtual int32_t getSkin(int32_t index, char* templateName, char* skinText, int32_t* size) = 0;

    // 0466B783-A08611D5-BECC00A0-C9A636BC
    static const FUID iid;

protected:
    ~IPlugSkinEditor() = default;
};

// A component whose editors are views of its own.
class IPlugViewProvider : public FUnknown
{
public:
    virtual int32_t getViewSize(int32_t index, FTypes::Rect& rect) = 0;
    // A new view (the caller's reference).
    virtual int32_t createView(int32_t index, const FTypes::Rect& rect, IPlugView** view) = 0;

    // BB0E69FE-9D7242C8-B875F92A-BE66FAAA
    static const FUID iid;

protected:
    ~IPlugViewProvider() = default;
};

// The files a component's skin reads (bitmaps, includes), by path.
class IPlugResourceReader : public FUnknown
{
public:
    virtual int32_t reservedSlot1() = 0;
    virtual int32_t reservedSlot2() = 0;
    // Without a buffer *size receives the resource's byte size; with one, at
    // most *size bytes are copied and *size receives the count copied.
    virtual int32_t readResource(const char* path, void* buffer, int32_t* size) = 0;

    // 4B99140E-67E44D4C-A93F8F4F-CEE79F70
    static const FUID iid;

protected:
    ~IPlugResourceReader() = default;
};
