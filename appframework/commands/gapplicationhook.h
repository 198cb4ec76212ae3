#pragma once
// GApplicationHook: what the action processors need of the application
// object, installed by the stand-alone application (its application
// framework object). Without one the processors go by their own settings:
// each keeps its own undo depth, "UpdateEditMenus" reaches nobody and making
// a processor the active one only marks it active.
//
// Main (GUI) thread only. The installer uninstalls before it goes.

#include <cstdint>

class CmObject;
class GActionProcessorBase;

class GApplicationHook
{
public:
    // The receiver of the posted "UpdateEditMenus", or null.
    virtual CmObject* getApplicationObject() = 0;
    // The process-wide undo depth: -1 unlimited, 0 nothing recorded, N at
    // most N actions on an undo stack.
    virtual int32_t getUndoDepth() = 0;
    virtual GActionProcessorBase* getActiveProcessor() = 0;
    // Makes the processor the one whose state the Edit menus show; null
    // falls back to the document's processor or the default processor.
    virtual void setActiveProcessor(GActionProcessorBase* processor) = 0;

    // Installs the hook (null removes it) and returns the one before.
    static GApplicationHook* install(GApplicationHook* hook);
    static GApplicationHook* get();

protected:
    ~GApplicationHook() = default;
};
