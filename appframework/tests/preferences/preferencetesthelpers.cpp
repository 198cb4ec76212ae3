/*
 * Puts a new preference manager and two recording hooks in GPreferenceManager's static slots and
 * later puts the old ones back; the records are static because the hooks are plain functions
 * without an instance.
 */
#include "appframework/tests/preferences/preferencetesthelpers.h"

std::vector<ScopedPreferenceManager::Notice> ScopedPreferenceManager::notices;
std::vector<int32_t> ScopedPreferenceManager::editorIndexes;

namespace
{

void recordNotice(const char* text, int32_t ms)
{
    ScopedPreferenceManager::notices.push_back({text ? text : "", ms});
}

void recordEditor(GTree*, int32_t index)
{
    ScopedPreferenceManager::editorIndexes.push_back(index);
}

}  // namespace

ScopedPreferenceManager::ScopedPreferenceManager()
    : manager(CmRef<GPreferenceManager>::adopt(new GPreferenceManager)),
      previous(GPreferenceManager::setCurrent(manager.get())),
      previousDisplay(GPreferenceManager::setNoticeDisplay(&recordNotice)),
      previousRunner(GPreferenceManager::setEditorRunner(&recordEditor))
{
    notices.clear();
    editorIndexes.clear();
}

ScopedPreferenceManager::~ScopedPreferenceManager()
{
    manager->setCommandsEnabled(false);
    GPreferenceManager::setEditorRunner(previousRunner);
    GPreferenceManager::setNoticeDisplay(previousDisplay);
    // The manager member is released after this body has run, so the current pointer no longer
    // names it by then.
    GPreferenceManager::setCurrent(previous);
}
