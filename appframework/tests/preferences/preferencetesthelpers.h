#pragma once
// A current preference manager for one test: installed on construction with
// a recording notice display and editor runner, everything restored on
// destruction.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/preferences/gpreferencemanager.h"
#include "base/object/cmref.h"

class ScopedPreferenceManager
{
public:
    struct Notice
    {
        std::string text;
        int32_t ms;
    };

    ScopedPreferenceManager();
    ~ScopedPreferenceManager();
    ScopedPreferenceManager(const ScopedPreferenceManager&) = delete;
    ScopedPreferenceManager& operator=(const ScopedPreferenceManager&) = delete;

    GPreferenceManager* operator->() const { return manager.get(); }
    GPreferenceManager& operator*() const { return *manager; }

    // What the manager showed and the editor focus indexes it asked for.
    static std::vector<Notice> notices;
    static std::vector<int32_t> editorIndexes;

private:
    CmRef<GPreferenceManager> manager;
    GPreferenceManager* previous;
    GPreferenceManager::NoticeDisplay previousDisplay;
    GPreferenceManager::EditorRunner previousRunner;
};
