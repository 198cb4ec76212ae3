// Compiled into every test program above the platform layer. An
// application's shut-down takes the program's messenger away until the next
// application starts; after each test the messenger is there again, so a
// case that shut an application down leaves the next case the process as a
// program that never started one has it.

#include <gtest/gtest.h>

#include "base/messaging/fmessenger.h"

namespace
{

class MessengerRestore final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override { FMessenger::restoreGlobal(); }
};

// The listener list owns the listener.
[[maybe_unused]] const bool messengerRestoreInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new MessengerRestore);
    return true;
}();

}  // namespace
