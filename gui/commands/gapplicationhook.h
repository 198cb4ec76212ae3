#pragma once
// GApplicationHook: what the action processors and the commands need of the
// application object, installed by the stand-alone application (its
// application framework object). Without one the processors go by their own
// settings: each keeps its own undo depth, "UpdateEditMenus" reaches nobody
// and making a processor the active one only marks it active; routed actions
// end with 0 and firing a command records no usage.
//
// Main (GUI) thread only. The installer uninstalls before it goes.

#include <cstdint>

class CmObject;
class GActionProcessorBase;

class GApplicationHook
{
public:
    // The receiver of the posted "UpdateEditMenus" and the last receiver of
    // routed action messages ("Interpret", "CanInterpret"), or null.
    virtual CmObject* getApplicationObject() = 0;
    // The process-wide undo depth: -1 unlimited, 0 nothing recorded, N at
    // most N actions on an undo stack.
    virtual int32_t getUndoDepth() = 0;
    virtual GActionProcessorBase* getActiveProcessor() = 0;
    // Makes the processor the one whose state the Edit menus show; null
    // falls back to the document's processor or the default processor.
    virtual void setActiveProcessor(GActionProcessorBase* processor) = 0;
    // One use of a feature (a fired command: "GCommandFire-" and the
    // category, the command's name, 1) for the usage profile; the base keeps
    // no profile.
    virtual void recordUsage(const char* event, const char* detail, int32_t count);

    // Installs the hook (null removes it) and returns the one before.
    static GApplicationHook* install(GApplicationHook* hook);
    static GApplicationHook* get();

protected:
    ~GApplicationHook() = default;
};
