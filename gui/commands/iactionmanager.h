#pragma once
// The command framework as outside components (plug-ins, embedded editors)
// see it: IActionManager registers, executes and enumerates commands;
// ICommandHandler and IEditorCommandHandler are implemented by a component
// that wants to perform commands itself. Results are the framework's result
// codes (0 ok, 1 false or not found, 2 invalid argument, 4 wrong state).
//
// Texts handed out stay owned by the manager ("" for an empty text) and stay
// valid until the category, command or last-fired copy they come from
// changes.

#include <cstdint>

#include "base/object/funknown.h"

// A component's own command performer.
class ICommandHandler : public FUnknown
{
public:
    // 0 performed (with checkOnly 1: could be performed now); 4 refused; any
    // other value: not handled.
    virtual int32_t performCommand(const char* category, const char* name, int32_t checkOnly) = 0;

protected:
    ~ICommandHandler() = default;
};

// Asked of an ICommandHandler by its identifier: whether the component's
// editor takes actions of a command.
class IEditorCommandHandler : public FUnknown
{
public:
    // 0 when the editor takes actions of that command.
    virtual int32_t canInterpret(const char* category, const char* name) = 0;

    // 6B9BCBD8-B24F-4DFA-A50E-2FB9EC5D18F7
    static const FUID iid;

protected:
    ~IEditorCommandHandler() = default;
};

class IActionManager : public FUnknown
{
public:
    // 0 when the command exists or was created; 1 when the manager is locked.
    virtual int32_t registerCommand(const char* category, const char* name) = 0;
    // 0 always.
    virtual int32_t unregisterCommand(const char* category, const char* name) = 0;
    // 0.
    virtual int32_t addCommandHandler(ICommandHandler* handler) = 0;
    // 0 removed, 1 not registered.
    virtual int32_t removeCommandHandler(ICommandHandler* handler) = 0;
    // 0 performed or posted, 4 disabled, 1 not handled.
    virtual int32_t executeCommand(const char* category, const char* name) = 0;
    // 0 can be performed now, 1 not.
    virtual int32_t canExecuteCommand(const char* category, const char* name) = 0;
    virtual int32_t getCategoryCount() = 0;
    // 0 with the text; 2 for a bad index or a null out.
    virtual int32_t getCategoryName(int32_t index, const char** name) = 0;
    // The index of the first category of that name, -1 none.
    virtual int32_t getCategoryIndex(const char* name) = 0;
    virtual int32_t getCategoryTitle(int32_t index, const char** title) = 0;
    // The number of commands, -1 for a bad index.
    virtual int32_t getCommandCount(int32_t categoryIndex) = 0;
    virtual int32_t getCommandName(int32_t categoryIndex, int32_t commandIndex, const char** name) = 0;
    virtual int32_t getCommandTitle(int32_t categoryIndex, int32_t commandIndex, const char** title) = 0;
    // The index of the first command of that name; -1 when there is none,
    // and also for a bad category index or a null name, so that no error
    // reads as an index.
    virtual int32_t getCommandIndex(int32_t categoryIndex, const char* name) = 0;
    // 0 with both texts of the last fired command; 1 when either is empty;
    // 2 for a null out.
    virtual int32_t getLastCommand(const char** category, const char** name) = 0;

    // 762F3F61-11D1-4115-92F9-7AC6F239460F
    static const FUID iid;

protected:
    ~IActionManager() = default;
};
