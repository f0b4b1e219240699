// A board that sends folder paths without end, each for another playing item
// and as long as a path can be: the queue of folders still to be asked for
// stays bounded, and the path being worked off is still asked for.
#include "stress_answers.h"
#include "stress_session.h"

#include <algorithm>

namespace stress
{
namespace
{

/** The most folder numbers one path answer carries (its count is one byte
    and the numbers must fit behind it in one packet). */
constexpr uint32_t longestPath = 122;
constexpr uint32_t paths = 20000;
/** The bound the queue keeps: one byte's worth of folders. */
constexpr size_t queueBound = 255;

class FolderPathFlood : public StressSession
{
protected:
    std::vector<uint32_t> pathOf(uint32_t item) const
    {
        std::vector<uint32_t> folders;
        for (uint32_t i = 0; i < longestPath; ++i)
            folders.push_back(2 + (item * 7 + i) % 60000);
        return folders;
    }
};

TEST_F(FolderPathFlood, EndlessPathsForNewItemsKeepTheQueueBounded)
{
    deliver(folderRecord(1, 0, 3, 3, 2, none, none, u""));
    size_t largest = 0;
    for (uint32_t item = 1; item <= paths; ++item)
    {
        deliver(folderPath(item, pathOf(item), item % 2 == 0));
        largest = std::max(largest, device().pendingQueue.size());
        ASSERT_LE(device().pendingQueue.size(), queueBound) << "after path " << item;
    }
    EXPECT_GT(largest, longestPath) << "paths did queue up behind each other";
    EXPECT_EQ(static_cast<int32_t>(paths), device().currentItemId);
    ASSERT_FALSE(device().pendingQueue.empty());
    EXPECT_EQ(static_cast<int32_t>(device().pendingQueue.front()), device().pendingRowId);
    takeRequests();
}

TEST_F(FolderPathFlood, TheSamePathAgainAndAgainChangesNothing)
{
    deliver(folderRecord(1, 0, 3, 3, 2, none, none, u""));
    deliver(folderPath(40, pathOf(40), false));
    const size_t queued = device().pendingQueue.size();
    for (uint32_t i = 0; i < paths; ++i)
        deliver(folderPath(40, pathOf(40), i % 2 == 0));
    EXPECT_EQ(queued, device().pendingQueue.size());
}

} // namespace
} // namespace stress
