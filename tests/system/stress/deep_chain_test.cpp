// The deepest tree the numbering allows: folders 2 to 65534, each the only
// child of the one before, described record by record as the board sends
// them, then shown, paged and destroyed. Nothing on the way may recurse once
// per level: the work runs on a thread with a small stack.
#include "qvtest/small_stack.h"
#include "stress_answers.h"
#include "stress_session.h"

#include "qv_media_protocol_layer.h"

using namespace qvlayer;

namespace stress
{
namespace
{

using qvtest::runOnSmallStack;

constexpr uint32_t deepestFolder = 0xFFFE;
constexpr uint32_t onlyFile = 1;

class DeepChainStress : public StressSession
{
protected:
    /** The root and every folder of a chain down to folder deepest, parent
        first; the deepest folder holds the one file. */
    void describeChain(uint32_t deepest)
    {
        deliver(folderRecord(1, 0, 1, 1, 2, none, none, u""));
        for (uint32_t n = 2; n < deepest; ++n)
            deliver(folderRecord(n, n - 1, 1, 1, n + 1, none, none, numbered(u"Level ", n)));
        deliver(folderRecord(deepest, deepest - 1, 1, 0, 0, onlyFile, onlyFile, u"Bottom"));
        deliver(fileRecord(onlyFile, deepest, 1, u"Deepest"));
    }
};

TEST_F(DeepChainStress, A65534FolderChainIsDescribedShownPagedAndDestroyed)
{
    runOnSmallStack(
        [this]
        {
            describeChain(deepestFolder);
            expectBoundedRequests(takeRequests());

            command(QV_CMD_ENTER_FOLDER, deepestFolder);
            std::vector<HostRow> rows = hostRows();
            ASSERT_EQ(1u, rows.size());
            EXPECT_EQ(onlyFile, rows[0].number);
            EXPECT_EQ(u"Deepest", rows[0].name);

            command(QV_CMD_PAGE_FORWARD); // a level of one item does not page
            command(QV_CMD_PAGE_BACKWARD);
            EXPECT_EQ(1u, hostRows().size());

            command(QV_CMD_PARENT_FOLDER); // the parent shows the deepest folder
            rows = hostRows();
            ASSERT_EQ(1u, rows.size());
            EXPECT_EQ(deepestFolder, rows[0].number);
            EXPECT_EQ(1, rows[0].isFolder);

            // The playing file at the bottom of the chain is brought into view.
            deliver(currentItem(onlyFile, deepestFolder));
            deliver(currentItem(onlyFile + 1, deepestFolder));
            deliver(currentItem(onlyFile, deepestFolder));
            command(QV_CMD_SHOW_PLAYING_ITEM);
            rows = hostRows();
            ASSERT_EQ(1u, rows.size());
            EXPECT_EQ(onlyFile, rows[0].number);

            command(QV_CMD_BROWSE_ROOT_AT_PLAYING); // the root, focused on the way down
            rows = hostRows();
            ASSERT_EQ(1u, rows.size());
            EXPECT_EQ(2u, rows[0].number);
            expectBoundedRequests(takeRequests());

            EXPECT_EQ(1, QV_DisconnectDevice());
        });
    EXPECT_EQ(nullptr, ipodInstance);
}

TEST_F(DeepChainStress, ANewRootDescriptionDropsAWholeChainWhileItsBottomIsShown)
{
    runOnSmallStack(
        [this]
        {
            describeChain(deepestFolder);
            command(QV_CMD_ENTER_FOLDER, deepestFolder);
            ASSERT_EQ(1u, hostRows().size());

            deliver(folderRecord(1, 0, 2, 2, 2, none, none, u""));
            uint32_t shown = 0;
            EXPECT_EQ(0, device().listModel.currentLevelNumber(shown));
            EXPECT_EQ(1u, shown) << "the root is shown once the chain is gone";
            command(QV_CMD_ENTER_FOLDER, deepestFolder); // no longer in the tree: nothing happens
            expectBoundedRequests(takeRequests());
            EXPECT_EQ(1, QV_DisconnectDevice());
        });
}

} // namespace
} // namespace stress
