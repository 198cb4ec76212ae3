#pragma once
// Scripted file dialogs and a recording host list for the selector tests:
// each dialog takes the next answer of a queue (the native texts of the
// chosen items; none cancels) and records how it was made.

#include <deque>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hostclasses/fhostclasses.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/filesystem/shell/ihostlist.h"
#include "io/paths/fnpath.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace selectortest
{

// How one dialog was made.
struct Made
{
    int32_t mode = -1;
    std::string title;
    std::string start;  // the start folder's full text; "" for none
    int32_t typeCount = 0;
    int16_t typeIndex = 0;
};

class ScriptedSelectors;

// The dialog: hands out the paths of its answer, which it holds.
class ScriptedSelector : public FFileSelector
{
public:
    // Folder dialogs answer folder paths, the others file paths.
    ScriptedSelector(const std::vector<std::string>& answer, uint8_t flag, int16_t type) : flag(flag)
    {
        for (const std::string& text : answer)
            chosen.push_back(new FNPath(FNPath::FNPathFromNative(text.c_str(), type)));
    }
    ~ScriptedSelector() override
    {
        for (FNPath* path : chosen)
            path->release();
    }
    int32_t run() override { return static_cast<int32_t>(chosen.size()); }
    FPath* getResult(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(chosen.size()) ? chosen[static_cast<size_t>(index)] : nullptr;
    }
    uint8_t getReplyFlag() const override { return flag; }

private:
    std::vector<FNPath*> chosen;
    uint8_t flag;
};

// Registered as the dialog factory for one scope.
class ScriptedSelectors
{
public:
    ScriptedSelectors()
    {
        current = this;
        previous = FFileSelector::setFactory(&make);
    }
    ~ScriptedSelectors()
    {
        FFileSelector::setFactory(previous);
        current = nullptr;
    }
    ScriptedSelectors(const ScriptedSelectors&) = delete;
    ScriptedSelectors& operator=(const ScriptedSelectors&) = delete;

    // The next dialog chooses these items (none: cancelled).
    void answer(std::vector<std::string> items, uint8_t flag = 0)
    {
        answers.push_back(std::move(items));
        flags.push_back(flag);
    }

    std::vector<Made> made;

private:
    static FFileSelector* make(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start)
    {
        ScriptedSelectors* self = current;
        Made record;
        record.mode = mode;
        record.title = title ? title : "";
        record.start = start ? nativetest::fullText(*start) : "";
        record.typeCount = types ? types->getCount() : 0;
        record.typeIndex = typeIndex;
        self->made.push_back(record);
        std::vector<std::string> items;
        uint8_t flag = 0;
        if (!self->answers.empty())
        {
            items = self->answers.front();
            flag = self->flags.front();
            self->answers.pop_front();
            self->flags.pop_front();
        }
        const bool folders = mode == FFileSelector::kChooseFolder || mode == FFileSelector::kChooseExistingFolder;
        return new ScriptedSelector(items, flag, folders ? FPath::kFolder : FPath::kFile);
    }

    static inline ScriptedSelectors* current = nullptr;
    FFileSelector::Factory previous = nullptr;
    std::deque<std::vector<std::string>> answers;
    std::deque<uint8_t> flags;
};

// The host list the GUI would make: records the paths added to it.
class RecordingHostList : public CmObject, public IHostList
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (object && iid == IHostList::iid)
        {
            addRef();
            *object = static_cast<IHostList*>(this);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    int32_t add(FUnknown* object) override
    {
        if (!object)
            return kInvalidArgument;
        object->addRef();
        items.push_back(object);
        return kResultOk;
    }
    ~RecordingHostList() override
    {
        for (FUnknown* item : items)
            item->release();
    }

    std::vector<FUnknown*> items;
};

// Registers the recording host list under its identifier once per process;
// lists are made only while a scope is open, so no other case sees one.
class RecordingHostLists
{
public:
    RecordingHostLists()
    {
        static const bool registered = []
        {
            FHostClasses::addClass(IHostList::iid, &make);
            return true;
        }();
        (void)registered;
        open = true;
    }
    ~RecordingHostLists() { open = false; }
    RecordingHostLists(const RecordingHostLists&) = delete;
    RecordingHostLists& operator=(const RecordingHostLists&) = delete;

private:
    static FUnknown* make() { return open ? static_cast<IHostList*>(new RecordingHostList) : nullptr; }
    static inline bool open = false;
};

}  // namespace selectortest
