// The browse model at scale: building a level, the page operations on a small
// and on the largest level, the tree lookups in the widest and the deepest
// trees of 65,534 folders, and the collectors of missing records over the
// largest level.
#include "allocation_counter.h"
#include "sample_trees.h"

#include "browse/browse_numbers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace qvtest;

namespace
{

using Clock = std::chrono::steady_clock;

/** Flat levels of a size, with one record missing or none, built once each. */
qvlayer::ListPageWindow& flatLevel(uint32_t size, uint32_t missing)
{
    static std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<qvlayer::ListPageWindow>> levels;
    std::unique_ptr<qvlayer::ListPageWindow>& window = levels[{size, missing}];
    if (!window)
    {
        window = std::make_unique<qvlayer::ListPageWindow>();
        SampleTrees::makeFlatLevel(*window, size, missing);
    }
    return *window;
}

// ---- building a level ----------------------------------------------------------

/** The root record of the largest level, stored into a root without children:
    the level's empty child slots are made. Counts the bytes per slot. */
void buildLevel(benchmark::State& state)
{
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    qvlayer::ListPageWindow window;
    window.setPageSize(SampleTrees::pageSize);
    AllocationCounter::Totals cost;
    for (auto _ : state)
    {
        window.resetTree();
        const AllocationCounter::Totals before = AllocationCounter::now();
        const Clock::time_point start = Clock::now();
        const int32_t result = SampleTrees::describeFlatRoot(window, size);
        const Clock::time_point end = Clock::now();
        cost = AllocationCounter::between(before, AllocationCounter::now());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (result != 0 || window.rootNode()->slotCount() != size)
            state.SkipWithError("the level was not built");
    }
    state.counters["slots"] = size;
    state.counters["bytes_per_slot"] = static_cast<double>(cost.bytes) / size;
    state.counters["allocations"] = static_cast<double>(cost.allocations);
}

// ---- page operations -----------------------------------------------------------

/** What a page operation works on. */
struct PageContext
{
    qvlayer::ListPageWindow& window;
    uint32_t levelSize;
    std::vector<ListEntry> rows;
};

/** One page operation on a flat level, from the page it starts at. Turning
    operations alternate their direction, so that every iteration starts from
    one of the same two pages. */
struct PageCase
{
    const char* name;
    bool startAtEnd;
    bool firstForward;
    int32_t (*operation)(PageContext& context, bool forward);
};

int32_t turn(PageContext& context, bool forward)
{
    return context.window.turnPage(forward);
}

int32_t exportRows(PageContext& context, bool)
{
    uint32_t count = 0;
    const int32_t result = context.window.exportPage(context.rows.data(), count);
    benchmark::DoNotOptimize(context.rows.data());
    return result | (count == 0 ? 1 : 0);
}

int32_t showLastFile(PageContext& context, bool)
{
    return context.window.showItem(context.levelSize, qvlayer::browse::fileKind);
}

int32_t showFirstFile(PageContext& context, bool)
{
    return context.window.showItem(1, qvlayer::browse::fileKind);
}

const PageCase pageCases[] = {
    // name                     at end  forward first  operation
    {"Page/turnPage/start", false, true, turn},
    {"Page/turnPage/end", true, true, turn},
    {"Page/turnPage/wrap", false, false, turn},
    {"Page/exportPage/start", false, true, exportRows},
    {"Page/exportPage/end", true, true, exportRows},
    {"Page/showItem/first", false, true, showFirstFile},
    {"Page/showItem/last", false, true, showLastFile},
};

void runPageCase(benchmark::State& state, const PageCase& pageCase, uint32_t size)
{
    qvlayer::ListPageWindow& window = flatLevel(size, qvlayer::browse::noNumber);
    PageContext context{window, size, std::vector<ListEntry>(SampleTrees::pageSize)};
    window.gotoRoot(qvlayer::browse::noNumber);
    if (pageCase.startAtEnd)
        SampleTrees::showLastFullPage(window);
    bool forward = pageCase.firstForward;
    int32_t refused = 0;
    for (auto _ : state)
    {
        refused |= pageCase.operation(context, forward);
        forward = !forward;
    }
    if (refused != 0)
        state.SkipWithError("the window refused the operation");
}

// ---- tree lookups ----------------------------------------------------------------

/** A tree of 65,534 folders, built once per shape. */
struct FolderTree
{
    qvlayer::ListPageWindow window;
    SampleTrees::TreeEnd end;
};

FolderTree& folderTree(bool deep)
{
    static std::unique_ptr<FolderTree> trees[2];
    std::unique_ptr<FolderTree>& tree = trees[deep ? 1 : 0];
    if (!tree)
    {
        tree = std::make_unique<FolderTree>();
        tree->end = deep ? SampleTrees::makeDeepTree(tree->window)
                         : SampleTrees::makeWideTree(tree->window);
    }
    return *tree;
}

/** One tree lookup from the root, of the item that the depth-first search
    finds only after every folder has been visited. */
struct SearchCase
{
    const char* name;
    bool deep;
    const qvlayer::BrowseNode* (*search)(const qvlayer::BrowseTree& tree,
                                         const SampleTrees::TreeEnd& end);
};

const qvlayer::BrowseNode* lastFile(const qvlayer::BrowseTree& tree,
                                    const SampleTrees::TreeEnd& end)
{
    return tree.findNode(tree.root(), end.file, qvlayer::browse::fileKind);
}

const qvlayer::BrowseNode* lastFolder(const qvlayer::BrowseTree& tree,
                                      const SampleTrees::TreeEnd& end)
{
    return tree.findNode(tree.root(), end.folder, qvlayer::browse::folderKind);
}

const qvlayer::BrowseNode* containerOfLastFile(const qvlayer::BrowseTree& tree,
                                               const SampleTrees::TreeEnd& end)
{
    return tree.findContainer(tree.root(), end.file, qvlayer::browse::fileKind);
}

const SearchCase searchCases[] = {
    {"Tree/findNode/file/wide", false, lastFile},
    {"Tree/findNode/folder/wide", false, lastFolder},
    {"Tree/findContainer/file/wide", false, containerOfLastFile},
    {"Tree/findNode/file/deep", true, lastFile},
    {"Tree/findNode/folder/deep", true, lastFolder},
    {"Tree/findContainer/file/deep", true, containerOfLastFile},
};

void runSearchCase(benchmark::State& state, const SearchCase& searchCase)
{
    FolderTree& tree = folderTree(searchCase.deep);
    const qvlayer::BrowseTree& browseTree = *tree.window.browseTree();
    const qvlayer::BrowseNode* found = nullptr;
    for (auto _ : state)
    {
        found = searchCase.search(browseTree, tree.end);
        benchmark::DoNotOptimize(found);
    }
    if (tree.end.folder == 0 || found == nullptr)
        state.SkipWithError("the item was not found");
}

// ---- collectors of missing records ------------------------------------------------

/** A collector over the largest level whose record at the head of the last
    page (file 65,531) has not arrived. */
struct CollectCase
{
    const char* name;
    int32_t (qvlayer::ListPageWindow::*collect)(qvlayer::ListSlot&, bool&, qvlayer::ListSlot&,
                                                bool&) const;
};

const CollectCase collectCases[] = {
    {"Collect/collectPrefetchRequests", &qvlayer::ListPageWindow::collectPrefetchRequests},
    {"Collect/collectLevelRequests", &qvlayer::ListPageWindow::collectLevelRequests},
    {"Collect/collectPageRequests", &qvlayer::ListPageWindow::collectPageRequests},
};

/** The record missing from the collectors' level: the head of its last page. */
constexpr uint32_t missingFile =
    SampleTrees::largestLevel - SampleTrees::largestLevel % SampleTrees::pageSize + 1;

void runCollectCase(benchmark::State& state, const CollectCase& collectCase, uint32_t missing)
{
    qvlayer::ListPageWindow& window = flatLevel(SampleTrees::largestLevel, missing);
    window.gotoRoot(qvlayer::browse::noNumber);
    qvlayer::ListSlot folders;
    qvlayer::ListSlot files;
    bool needFolders = false;
    bool needFiles = false;
    for (auto _ : state)
    {
        folders = qvlayer::ListSlot();
        files = qvlayer::ListSlot();
        const int32_t result =
            (window.*collectCase.collect)(folders, needFolders, files, needFiles);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(files);
    }
    state.counters["first_missing"] = files.count > 0 ? files.number : 0;
}

bool registerBrowseModelBenchmarks()
{
    benchmark::RegisterBenchmark("Level/storeFolderRecord", buildLevel)
        ->Arg(SampleTrees::largestLevel)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const PageCase& pageCase : pageCases)
        for (uint32_t size : {SampleTrees::smallLevel, SampleTrees::largestLevel})
            benchmark::RegisterBenchmark(pageCase.name, runPageCase, pageCase, size)
                ->Arg(size)
                ->Unit(benchmark::kNanosecond);
    for (const SearchCase& searchCase : searchCases)
        benchmark::RegisterBenchmark(searchCase.name, runSearchCase, searchCase)
            ->Unit(benchmark::kNanosecond);
    // With the head of the last page missing, and with every record arrived.
    for (const CollectCase& collectCase : collectCases)
        for (uint32_t missing : {missingFile, qvlayer::browse::noNumber})
            benchmark::RegisterBenchmark(
                (std::string(collectCase.name) +
                 (missing == qvlayer::browse::noNumber ? "/complete" : "/one_missing"))
                    .c_str(),
                runCollectCase, collectCase, missing)
                ->Arg(SampleTrees::largestLevel)
                ->Unit(benchmark::kMicrosecond);
    return true;
}

const bool registered = registerBrowseModelBenchmarks();

} // namespace
