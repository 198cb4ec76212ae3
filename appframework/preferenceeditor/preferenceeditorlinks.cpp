// Makes the preference editor the preference manager's editor runner when
// the program loads: the manager's folder lies below the editor's.

#include "appframework/preferenceeditor/gpreferenceeditor.h"
#include "appframework/preferences/gpreferencemanager.h"

namespace
{

[[maybe_unused]] const bool runnerInstalled = (GPreferenceManager::setEditorRunner(&GPreferenceEditor::run), true);

}  // namespace
