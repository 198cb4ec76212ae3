#pragma once
// The services of higher libraries that the component and module registries
// use, as hooks those libraries register at start-up:
//
// - FComponentGuiHook (the GUI library): menus of command items and string
//   lists, for the category and module menus and name lists;
// - FApplicationHook (the application shell): the start-up status text,
//   the notice that a component was registered, and the application's name,
//   version and messenger shut-down for the LAN messenger, which sits beside
//   the toolkit on the core. A registered application hook stands for "the
//   application object exists".
//
// Without a hook the registries make no menu and no list (null) and show no
// text. A hook belongs to whoever registered it and stays alive until it is
// unregistered (set (null)); the registries use it from the main thread.

#include <cstdint>

class CmObject;
class FComponentDescription;
class UMenu;
class UStringListValue;

class FComponentGuiHook
{
public:
    FComponentGuiHook() = default;
    FComponentGuiHook(const FComponentGuiHook&) = delete;
    FComponentGuiHook& operator=(const FComponentGuiHook&) = delete;
    virtual ~FComponentGuiHook() = default;

    // A new empty menu without title (one reference for the caller).
    virtual UMenu* newMenu() = 0;
    // Appends a command item (title, command number, target) whose
    // identifier text is identifier (null: none).
    virtual void addCommandItem(UMenu* menu, const char* title, int32_t command, CmObject* target,
                                const char* identifier) = 0;
    virtual void releaseMenu(UMenu* menu) = 0;
    // A new empty string-list value (one reference for the caller).
    virtual UStringListValue* newStringList() = 0;
    virtual void appendString(UStringListValue* list, const char* text) = 0;
    virtual void releaseStringList(UStringListValue* list) = 0;

    // Registers hook (null unregisters); returns the one it replaces.
    static FComponentGuiHook* set(FComponentGuiHook* hook);
    static FComponentGuiHook* get();
};

class FApplicationHook
{
public:
    FApplicationHook() = default;
    FApplicationHook(const FApplicationHook&) = delete;
    FApplicationHook& operator=(const FApplicationHook&) = delete;
    virtual ~FApplicationHook() = default;

    // Start-up status text; an empty text clears it.
    virtual void showStatusText(const char* text) = 0;
    virtual void componentRegistered(FComponentDescription* description) = 0;

    // The application's name and version texts as other instances on the
    // network see them; "" when the application has none.
    virtual const char* getApplicationName() { return ""; }
    virtual const char* getVersionText() { return ""; }
    // Sets the function that the application's teardown calls to stop the
    // LAN messenger (null: none); returns the one it replaces.
    using ShutdownFunction = void (*)();
    virtual ShutdownFunction setMessengerShutdown(ShutdownFunction function)
    {
        (void)function;
        return nullptr;
    }

    static FApplicationHook* set(FApplicationHook* hook);
    static FApplicationHook* get();
};
