// The shared skin wizard is made on first use (a skin dependent, a dialog
// controller, a pop-up slider) and lives until the application that owns it
// shuts down. A case without an application leaves it behind, and being the
// first wizard it stays the current one: a later case's own wizard would not
// become current and its lookups would read the stale skin. So every case
// of this program ends without a shared wizard.

#include <gtest/gtest.h>

#include "gui/skin/service/uiwizard.h"

namespace
{

class SharedWizardReset : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { UIWizard::releaseInstance(); }
};

const bool installed = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new SharedWizardReset);
    return true;
}();

}  // namespace
