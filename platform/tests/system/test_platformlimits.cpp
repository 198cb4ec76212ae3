// Raising the process limits: only upwards, never past the hard limit. Each
// case runs in a child process so that the test process keeps its limits.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/system/platformlimits.h"

namespace
{

// Runs body in a child process; its exit status (0 for success).
template<typename Body>
int inChild(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

rlim_t softLimit(int resource)
{
    struct rlimit limit;
    getrlimit(resource, &limit);
    return limit.rlim_cur;
}

}  // namespace

TEST(PlatformLimits, OpenFilesRiseToTheWishWithinTheHardLimitAndNeverFall)
{
    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    const rlim_t hard = original.rlim_max;
    struct Case
    {
        rlim_t soft;      // set before raising (capped by the hard limit)
        rlim_t expected;  // the soft limit afterwards
    } cases[] = {
        {4096, std::min<rlim_t>(10240, hard)},
        {20000, std::min<rlim_t>(20000, hard)},
        {10240, std::min<rlim_t>(10240, hard)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.soft);
        const int status = inChild(
            [&]
            {
                struct rlimit limit = original;
                limit.rlim_cur = std::min(c.soft, hard);
                if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                    return 2;
                if (!PlatformLimits::raiseOpenFilesLimit(10240))
                    return 3;
                return softLimit(RLIMIT_NOFILE) == c.expected ? 0 : 4;
            });
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(softLimit(RLIMIT_NOFILE), original.rlim_cur);
}

TEST(PlatformLimits, TheStackRisesToItsHardLimit)
{
    const int status = inChild(
        []
        {
            struct rlimit limit;
            if (getrlimit(RLIMIT_STACK, &limit) != 0)
                return 2;
            // A soft limit below the hard one, when the hard one allows it.
            const rlim_t low = std::min<rlim_t>(limit.rlim_max, 1 << 20);
            limit.rlim_cur = low;
            if (setrlimit(RLIMIT_STACK, &limit) != 0)
                return 2;
            if (!PlatformLimits::raiseStackLimitToHard())
                return 3;
            getrlimit(RLIMIT_STACK, &limit);
            return limit.rlim_cur == limit.rlim_max ? 0 : 4;
        });
    EXPECT_EQ(status, 0);
}
