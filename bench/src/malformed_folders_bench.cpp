// Tree lookups in a tree of malformed folders: 6,000 folders whose records each name nine
// files but count one child, so that eight file numbers of each lie beyond its slots. The
// index keeps such numbers as one span per folder; a lookup must not grow with their number.
#include "browse/browse_numbers.h"
#include "browse/list_page_window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

/** The malformed folders, numbered 2 to 6,001 below the root. */
constexpr uint32_t malformedFolders = 6000;
/** The files each of them names; it counts one child, so one has a slot. */
constexpr uint32_t filesNamed = 9;

/** The first file that folder n names. */
uint32_t firstFileOf(uint32_t folder)
{
    return 1 + filesNamed * (folder - 2);
}

/** The last malformed folder. */
constexpr uint32_t lastFolder = 1 + malformedFolders;

/** The root with the 6,000 folders, each described, built once. */
qvlayer::ListPageWindow& malformedTree()
{
    static std::unique_ptr<qvlayer::ListPageWindow> window;
    if (!window)
    {
        window = std::make_unique<qvlayer::ListPageWindow>();
        using qvlayer::browse::noNumber;
        window->storeFolderRecord(qvlayer::FolderRecord{
            1, noNumber, malformedFolders, malformedFolders, 2, noNumber, noNumber, u""});
        for (uint32_t folder = 2; folder <= lastFolder; ++folder)
            window->storeFolderRecord(qvlayer::FolderRecord{folder, 1, 1, 0, 0, firstFileOf(folder),
                                                            firstFileOf(folder) + filesNamed - 1,
                                                            u"Malformed"});
    }
    return *window;
}

/** A file that the last folder names beyond its slot: only that folder's span covers it. */
void findContainerBeyondTheSlots(benchmark::State& state)
{
    const qvlayer::BrowseTree& tree = *malformedTree().browseTree();
    const uint32_t file = firstFileOf(lastFolder) + filesNamed / 2;
    const qvlayer::BrowseNode* found = nullptr;
    for (auto _ : state)
    {
        found = tree.findContainer(tree.root(), file, qvlayer::browse::fileKind);
        benchmark::DoNotOptimize(found);
    }
    if (found == nullptr || found->number != lastFolder ||
        tree.numberSpansBeyondSlots() != malformedFolders)
        state.SkipWithError("the tree of malformed folders is not as built");
}

/** The same file's node: the folder that names it has no slot for it. */
void findNodeBeyondTheSlots(benchmark::State& state)
{
    const qvlayer::BrowseTree& tree = *malformedTree().browseTree();
    const uint32_t file = firstFileOf(lastFolder) + filesNamed / 2;
    const qvlayer::BrowseNode* found = nullptr;
    for (auto _ : state)
    {
        found = tree.findNode(tree.root(), file, qvlayer::browse::fileKind);
        benchmark::DoNotOptimize(found);
    }
    if (found != nullptr)
        state.SkipWithError("a file beyond the slots was found");
}

bool registerMalformedFolderBenchmarks()
{
    benchmark::RegisterBenchmark("Tree/findContainer/file/malformed6000",
                                 findContainerBeyondTheSlots)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("Tree/findNode/file/malformed6000", findNodeBeyondTheSlots)
        ->Unit(benchmark::kNanosecond);
    return true;
}

const bool registered = registerMalformedFolderBenchmarks();

} // namespace
