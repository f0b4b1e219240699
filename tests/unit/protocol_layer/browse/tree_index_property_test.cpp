// The browse tree answers its lookups from an index instead of searching. The
// property: after any sequence of records (in order or not, repeated,
// re-describing folders, moving folders to other parents, overlapping and
// otherwise malformed), page moves, resets and direct changes of the tree's
// shape, every lookup gives exactly the answer of the depth-first search it
// replaces (the reference in reference_search.h), the index holds exactly the
// folders that search reaches, and it counts the numbers it cannot answer
// alone. Each case runs many seeded random sequences and names the seed and
// the steps when a lookup differs.
#include "reference_search.h"

#include "browse/browse_tree.h"
#include "browse/list_page_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace qvlayer;

constexpr uint32_t none = 0xFFFF;
constexpr uint8_t folder = 1;
constexpr uint8_t file = 0;

/** Numbers a lookup is tried with beside those the tree names. */
const uint32_t edgeNumbers[] = {0, 1, 2, 0xFFFE, 0xFFFF, 0x10000, 0x1FFFB, 0xFFFFFFFF};

/** A folder description as a record gives it. */
struct Description
{
    uint32_t childCount;
    uint32_t folderCount;
    uint32_t firstFolder;
    uint32_t firstFile;
    uint32_t lastFile;
};

/** Writes what the sequence did, for the message of a lookup that differs. */
class StepLog
{
public:
    void add(const std::string& step)
    {
        steps.push_back(step);
        if (steps.size() > kept)
            steps.erase(steps.begin());
    }
    std::string text() const
    {
        std::string all;
        for (const std::string& step : steps)
            all += "  " + step + "\n";
        return all;
    }

private:
    static constexpr size_t kept = 40;
    std::vector<std::string> steps;
};

/** Random records and changes of shape for one tree, from one seed.

    Tidy sequences number every folder's children from fresh numbers, as a
    board does, so that reachable folders do not overlap and the index
    answers alone; now and then a malformed record comes in. Messy sequences
    draw every number from a small range, so that overlaps, folders in file
    places, files over folders and descriptions beyond their slots are the
    rule. */
class RecordSource
{
public:
    RecordSource(uint32_t seed, bool tidy) : random(seed), tidy(tidy) {}

    uint32_t below(uint32_t bound)
    {
        return std::uniform_int_distribution<uint32_t>(0, bound - 1)(random);
    }
    bool chance(uint32_t percent) { return below(100) < percent; }

    template <typename T> const T& pick(const std::vector<T>& items)
    {
        return items[below(static_cast<uint32_t>(items.size()))];
    }

    /** A description: fresh consecutive numbers when tidy, else small random ones. */
    Description description()
    {
        const uint32_t folders = below(5);
        const uint32_t files = below(6);
        Description d{};
        if (tidy && !chance(5))
        {
            d.folderCount = folders;
            d.firstFolder = folders > 0 ? nextFolder : 0;
            nextFolder += folders;
            d.firstFile = files > 0 ? nextFile : none;
            d.lastFile = files > 0 ? nextFile + files - 1 : none;
            nextFile += files;
            d.childCount = folders + files;
            return d;
        }
        d.folderCount = folders;
        d.firstFolder = below(40);
        d.firstFile = chance(20) ? none : below(40);
        d.lastFile = d.firstFile == none ? none : d.firstFile + below(8) - 1;
        d.childCount = chance(50) ? folders + files : below(12);
        if (chance(5))
            d.childCount = none; // read as "none": a folder of no slots
        if (chance(3))
            d.lastFile = 0xFFFE;
        return d;
    }

    /** The description of a folder: the one it had before most of the time
        (more often when tidy), else a new one. */
    Description descriptionOf(uint32_t number)
    {
        const auto known = described.find(number);
        if (known != described.end() && chance(tidy ? 95 : 60))
            return known->second;
        const Description d = description();
        described[number] = d;
        return d;
    }

    /** Remembers a folder's description, as if a record had given it. */
    void remember(uint32_t number, const Description& d) { described[number] = d; }

    /** The number of an item in node's numbering, of a slot it has or not. */
    uint32_t numberIn(const BrowseNode& node, uint8_t kind)
    {
        const FolderRange* range = node.folderRange();
        if (range == nullptr || chance(10))
            return below(48);
        if (kind != file)
            return range->firstFolder + below(range->folderCount + 2);
        if (range->firstFile == none)
            return chance(50) ? none : below(48);
        return range->firstFile + below(range->lastFile - range->firstFile + 3) - 1;
    }

    std::mt19937 random;
    bool tidy;

private:
    std::map<uint32_t, Description> described;
    /** Past the root's first numbering (firstRoot). */
    uint32_t nextFolder = 5;
    uint32_t nextFile = 4;
};

/** Every number the tree names (its nodes' numbers and the numbering of its
    described folders, a few past the ends), and the edge numbers. */
std::vector<uint32_t> namedNumbers(const BrowseNode& root)
{
    std::set<uint32_t> numbers(std::begin(edgeNumbers), std::end(edgeNumbers));
    for (const BrowseNode* node : reference::allNodes(root))
    {
        numbers.insert(node->number);
        const FolderRange* range = node->folderRange();
        if (range == nullptr)
            continue;
        for (uint32_t n = range->firstFolder;
             n <= range->firstFolder + std::min(range->folderCount, 40u); ++n)
            numbers.insert(n);
        if (range->firstFile != none)
            for (uint32_t n = range->firstFile;
                 n <= std::min(range->lastFile + 1, range->firstFile + 40); ++n)
                numbers.insert(n);
        numbers.insert(range->lastFile);
    }
    return std::vector<uint32_t>(numbers.begin(), numbers.end());
}

/** Numbers of each kind that more than one reachable folder has a slot for,
    and the (folder, kind) pairs that number children beyond their slots, by
    the definitions: a folder covers n, and has a slot for it when n's index
    lies below its slot count. */
std::pair<uint32_t, size_t> referenceOverlaps(const BrowseNode& root)
{
    std::map<std::pair<uint8_t, uint32_t>, int> slotted;
    size_t beyondSlots = 0;
    for (const BrowseNode* node : reference::reachedFrom(root))
    {
        const FolderRange* range = node->folderRange();
        if (!node->isExpanded() || range == nullptr)
            continue;
        for (uint8_t kind : {folder, file})
        {
            bool beyond = false;
            const bool folders = kind == folder;
            if (!folders && range->childCount == range->folderCount)
                continue;
            const uint32_t first = folders ? range->firstFolder : range->firstFile;
            const uint32_t last =
                folders ? range->firstFolder + range->folderCount : range->lastFile + 1;
            for (uint32_t n = first; n < last; ++n)
            {
                const uint32_t index =
                    folders ? n - range->firstFolder : range->folderCount + n - range->firstFile;
                if (index < node->slotCount())
                    ++slotted[{kind, n}];
                else
                    beyond = true;
            }
            if (beyond)
                ++beyondSlots;
        }
    }
    uint32_t overlapping = 0;
    for (const auto& entry : slotted)
        if (entry.second > 1)
            ++overlapping;
    return {overlapping, beyondSlots};
}

/** Holds every lookup of tree against the reference; the log names the steps. */
void expectLookupsAgree(const BrowseTree& tree, RecordSource& source, const StepLog& log)
{
    const BrowseNode& root = tree.root();
    const std::vector<const BrowseNode*> nodes = reference::allNodes(root);
    const std::vector<const BrowseNode*> reached = reference::reachedFrom(root);
    const std::set<const BrowseNode*> reachable(reached.begin(), reached.end());
    for (const BrowseNode* node : nodes)
        ASSERT_EQ(reachable.count(node) == 1, node->isIndexed())
            << "node " << node->number << " kind " << int(node->isFolder)
            << " is indexed exactly when the search reaches it\n"
            << log.text();

    const std::pair<uint32_t, size_t> overlaps = referenceOverlaps(root);
    ASSERT_EQ(overlaps.first, tree.overlappingNumbers()) << log.text();
    ASSERT_EQ(overlaps.second, tree.numberSpansBeyondSlots()) << log.text();

    // From the root, every number the tree names; from other nodes (reached
    // or not), a sample of them.
    const std::vector<uint32_t> numbers = namedNumbers(root);
    for (uint8_t kind : {file, folder, uint8_t{2}})
        for (uint32_t n : numbers)
        {
            ASSERT_EQ(reference::findContainer(root, n, kind), tree.findContainer(root, n, kind))
                << "findContainer(" << n << ", kind " << int(kind) << ")\n"
                << log.text();
            ASSERT_EQ(reference::findNode(root, n, kind), tree.findNode(root, n, kind))
                << "findNode(" << n << ", kind " << int(kind) << ")\n"
                << log.text();
        }
    for (int i = 0; i < 6; ++i)
    {
        const BrowseNode& node = *source.pick(nodes);
        for (int j = 0; j < 12; ++j)
        {
            const uint32_t n = source.pick(numbers);
            const uint8_t kind = source.chance(50) ? file : folder;
            ASSERT_EQ(reference::findContainer(node, n, kind), tree.findContainer(node, n, kind))
                << "findContainer below " << node.number << " (" << n << ", kind " << int(kind)
                << ")\n"
                << log.text();
            ASSERT_EQ(reference::findNode(node, n, kind), tree.findNode(node, n, kind))
                << "findNode below " << node.number << " (" << n << ", kind " << int(kind) << ")\n"
                << log.text();
            ASSERT_EQ(reference::findSubFolderTowards(node, n, kind),
                      tree.findSubFolderTowards(node, n, kind))
                << "findSubFolderTowards in " << node.number << " (" << n << ", kind " << int(kind)
                << ")\n"
                << log.text();
        }
    }
}

/** Folders above node. */
uint32_t depthOf(const BrowseNode& node)
{
    uint32_t depth = 0;
    for (const BrowseNode* step = node.parentNode(); step != nullptr; step = step->parentNode())
        ++depth;
    return depth;
}

/** One record of the sequence, stored through the tree (or the window).
    Most records fill a slot of a described folder, as a board answering the
    layer's requests would, and a folder keeps its description when it is
    described again; the rest name any number under any parent, re-describe
    folders, or move a folder of the tree to another parent. Returns what it
    did. */
template <typename Store>
std::string storeRandomRecord(const BrowseNode& root, RecordSource& source, Store& store)
{
    const std::vector<const BrowseNode*> nodes = reference::allNodes(root);
    std::vector<const BrowseNode*> folders;
    for (const BrowseNode* node : nodes)
        if (node->isExpanded() && node->slotCount() > 0 && node->folderRange() != nullptr)
            folders.push_back(node);
    bool folderRecord = source.chance(50);
    uint32_t number = source.below(48);
    uint32_t parent = source.pick(nodes)->number;
    if (!folders.empty() && source.chance(75))
    {
        // The record of a slot, preferably an empty one, often of one of the
        // deepest folders, so that the trees grow deep as well as wide.
        const BrowseNode* deepest = folders.front();
        if (source.chance(40))
            for (const BrowseNode* candidate : folders)
                if (depthOf(*candidate) > depthOf(*deepest))
                    deepest = candidate;
        const BrowseNode& place = source.chance(40) ? *deepest : *source.pick(folders);
        uint32_t index = source.below(place.slotCount());
        for (uint32_t tries = 0; tries < 3 && place.childAt(index) != nullptr; ++tries)
            index = source.below(place.slotCount());
        const FolderRange& range = *place.folderRange();
        folderRecord = index < range.folderCount;
        number = folderRecord ? range.firstFolder + index
                              : range.firstFile + (index - range.folderCount);
        parent = source.chance(10) ? none : place.number;
    }
    else if (source.chance(30))
    {
        // A folder of the tree again: re-described, or under another parent.
        folderRecord = true;
        number = source.pick(nodes)->number;
    }
    std::ostringstream step;
    if (folderRecord)
    {
        if (source.chance(4))
            number = 1;
        const Description d = source.descriptionOf(number);
        step << "folder " << number << " in " << parent << " (" << d.childCount << " children, "
             << d.folderCount << " folders from " << d.firstFolder << ", files " << d.firstFile
             << "-" << d.lastFile << ")";
        store.storeFolderRecord(FolderRecord{number, parent, d.childCount, d.folderCount,
                                             d.firstFolder, d.firstFile, d.lastFile, u"Folder"});
    }
    else
    {
        step << "file " << number << " in " << parent;
        store.storeFileRecord(parent, number, source.chance(50) ? u"Song" : u"Other song", file,
                              static_cast<uint8_t>(source.below(5)));
    }
    return step.str();
}

/** A change of the tree's shape made directly: a slot overwritten, a range
    replaced under the slots, children cleared or rebuilt. */
std::string changeShape(BrowseTree& tree, RecordSource& source)
{
    std::vector<BrowseNode*> nodes;
    for (const BrowseNode* node : reference::allNodes(tree.root()))
        nodes.push_back(const_cast<BrowseNode*>(node));
    BrowseNode& node = *source.pick(nodes);
    std::ostringstream step;
    switch (source.below(4))
    {
    case 0:
    {
        const uint8_t kind = source.chance(50) ? folder : file;
        const uint32_t n = source.numberIn(node, kind);
        step << "placeChild in " << node.number << ": " << n << " kind " << int(kind);
        tree.placeChild(node, n, u"Placed", kind);
        break;
    }
    case 1:
    {
        if (source.chance(15))
        {
            step << "replaceRange of " << node.number << " by none";
            tree.replaceRange(node, nullptr);
            break;
        }
        const Description d = source.description();
        step << "replaceRange of " << node.number << " (" << d.childCount << ", " << d.folderCount
             << " from " << d.firstFolder << ", files " << d.firstFile << "-" << d.lastFile << ")";
        tree.replaceRange(node, std::make_unique<FolderRange>(FolderRange::fromRecord(
                                    d.childCount, d.folderCount, d.firstFolder, d.firstFile,
                                    d.lastFile, node.number)));
        break;
    }
    case 2:
        step << "clearChildren of " << node.number;
        tree.clearChildren(node);
        break;
    default:
    {
        const uint32_t count = source.chance(5) ? none : source.below(10);
        step << "rebuildChildren of " << node.number << " with " << count;
        tree.rebuildChildren(node, count);
        break;
    }
    }
    return step.str();
}

/** The root's first record: 3 folders from 2 and the files 1 to 3. */
const Description firstRoot{6, 3, 2, 1, 3};

/** Stores the root's first record through store, and remembers it. */
template <typename Store> void describeRoot(Store& store, RecordSource& source)
{
    store.storeFolderRecord(FolderRecord{1, 0, firstRoot.childCount, firstRoot.folderCount,
                                         firstRoot.firstFolder, firstRoot.firstFile,
                                         firstRoot.lastFile, u""});
    source.remember(1, firstRoot);
}

/** Runs sequences of the given length for each seed, tidy and messy. */
template <typename Run> void forEachSequence(int seeds, Run run)
{
    for (int seed = 1; seed <= seeds; ++seed)
        for (bool tidy : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (tidy ? ", tidy" : ", messy"));
            RecordSource source(static_cast<uint32_t>(seed), tidy);
            run(source);
            if (testing::Test::HasFatalFailure())
                return;
        }
}

/** Sequences of 300 steps on a tree of its own, for 40 seeds: records, and
    direct changes of shape for the given share of the steps (in percent). */
void runTreeSequences(uint32_t shapeChanges)
{
    forEachSequence(40,
                    [shapeChanges](RecordSource& source)
                    {
                        BrowseTree tree;
                        StepLog log;
                        describeRoot(tree, source);
                        for (int step = 0; step < 300; ++step)
                        {
                            log.add(source.chance(shapeChanges)
                                        ? changeShape(tree, source)
                                        : storeRandomRecord(tree.root(), source, tree));
                            expectLookupsAgree(tree, source, log);
                            if (testing::Test::HasFatalFailure())
                                return;
                        }
                    });
}

TEST(TreeIndexProperty, RecordsInAnyOrderGiveTheSearchsAnswers)
{
    runTreeSequences(0);
}

TEST(TreeIndexProperty, DirectChangesOfShapeKeepTheIndexInStep)
{
    runTreeSequences(30);
}

/** The window's move of one step, by number; returns what it did. */
std::string moveWindow(ListPageWindow& window, RecordSource& source)
{
    const std::vector<const BrowseNode*> nodes = reference::allNodes(*window.rootNode());
    const uint32_t folderNumber = source.pick(nodes)->number;
    const uint32_t item = source.below(48);
    std::ostringstream step;
    switch (source.below(7))
    {
    case 0:
        step << "enterFolder " << folderNumber << " playing " << item;
        window.enterFolder(folderNumber, item);
        break;
    case 1:
        step << "gotoParent " << folderNumber << " playing " << item;
        window.gotoParent(folderNumber, item);
        break;
    case 2:
        step << "gotoRoot playing " << item;
        window.gotoRoot(item);
        break;
    case 3:
        step << "showItem file " << item;
        window.showItem(item, file);
        break;
    case 4:
        step << "showFromItem folder " << item % 3;
        window.showFromItem(item % 3, folder);
        break;
    case 5:
        step << "turnPage";
        window.turnPage(source.chance(50));
        break;
    default:
        if (source.chance(20))
        {
            step << "resetTree";
            window.resetTree();
        }
        else
            step << "nothing";
        break;
    }
    return step.str();
}

/** One folder on the way down to the shown level, as it stood before a store. */
struct PathStep
{
    const BrowseNode* node;
    uint32_t slot;
    uint32_t number;
    uint8_t kind;
};

/** The folders below the root down to level, root side first. */
std::vector<PathStep> pathTo(const BrowseNode* level)
{
    std::vector<PathStep> path;
    for (const BrowseNode* node = level; node != nullptr && node->parentNode() != nullptr;
         node = node->parentNode())
        path.insert(path.begin(),
                    PathStep{node, node->indexInParent(), node->number, node->isFolder});
    return path;
}

/** The level a store leaves shown: the deepest folder of the old path whose
    slot still holds it, under the same number and kind. */
const BrowseNode* survivingLevel(const BrowseNode& root, const std::vector<PathStep>& path)
{
    const BrowseNode* level = &root;
    for (const PathStep& step : path)
    {
        // The slot is compared before the node is read: a node deleted by the
        // store is never looked at.
        if (step.slot >= level->slotCount() || level->childAt(step.slot) != step.node ||
            step.node->number != step.number || step.node->isFolder != step.kind)
            return level;
        level = step.node;
    }
    return level;
}

/** Whether the search finds level by its number; the root always. */
bool inReach(const BrowseNode& root, const BrowseNode& level)
{
    return level.parentNode() == nullptr ||
           reference::findNode(root, level.number, folder) == &level;
}

/** Whether two descriptions give the same numbers (written apart from FolderRange). */
bool sameNumbers(const FolderRange& a, const FolderRange& b)
{
    return a.childCount == b.childCount && a.folderCount == b.folderCount &&
           a.firstFolder == b.firstFolder && a.firstFile == b.firstFile && a.lastFile == b.lastFile;
}

/** Stores records through the window, and checks after each one, folder or file, that the
    shown level is the one the store must leave shown: the deepest folder of the old path
    that survives, then, when the store moved it or it was in reach before, the nearest
    folder up from there that the search finds by its number. The window shows the first
    page of that folder when it moved, and also when the shown folder got other numbers. */
struct CheckedWindowStore
{
    template <typename Store> int32_t checked(Store store)
    {
        const BrowseNode* before = window.currentNode();
        const std::vector<PathStep> path = pathTo(before);
        const bool wasInReach = before != nullptr && inReach(*window.rootNode(), *before);
        const bool described = before != nullptr && before->folderRange() != nullptr;
        const FolderRange range = described ? *before->folderRange() : FolderRange();
        const int32_t result = store();
        if (before == nullptr)
            return result;
        const BrowseNode* expected = survivingLevel(*window.rootNode(), path);
        if (expected != before || wasInReach)
            while (!inReach(*window.rootNode(), *expected))
                expected = expected->parentNode();
        EXPECT_EQ(expected, window.currentNode()) << "the shown level after the store";
        const bool otherNumbers =
            expected == before && described &&
            (expected->folderRange() == nullptr || !sameNumbers(*expected->folderRange(), range));
        if ((expected != before || otherNumbers) && !window.pageSlots().empty())
        {
            EXPECT_TRUE(window.pageSlots().front().isEmpty() || window.isAtFirstPage() == 1)
                << "the level the window fell back to shows its first page";
        }
        return result;
    }

    int32_t storeFolderRecord(const FolderRecord& record)
    {
        return checked([&] { return window.storeFolderRecord(record); });
    }
    int32_t storeFileRecord(uint32_t parent, uint32_t n, const std::u16string& name, uint8_t kind,
                            uint8_t type)
    {
        return checked([&] { return window.storeFileRecord(parent, n, name, kind, type); });
    }

    ListPageWindow& window;
};

/** A file record whose number indexes the slot of the shown level or of a folder above it in
    its parent (a number outside the parent's files, which must not take the folder's place);
    returns what it did, or nothing when the window shows the root or no level. */
std::string storeFileOverShownLevel(ListPageWindow& window, RecordSource& source,
                                    CheckedWindowStore& store)
{
    std::vector<const BrowseNode*> levels;
    for (const BrowseNode* level = window.currentNode();
         level != nullptr && level->parentNode() != nullptr; level = level->parentNode())
        levels.push_back(level);
    if (levels.empty())
        return "nothing";
    const BrowseNode& level = *source.pick(levels);
    const BrowseNode& parent = *level.parentNode();
    const FolderRange* range = parent.folderRange();
    if (range == nullptr)
        return "nothing";
    const uint32_t n = range->firstFile + level.indexInParent() - range->folderCount;
    std::ostringstream step;
    step << "file " << n << " in " << parent.number << " over the place of folder " << level.number;
    store.storeFileRecord(parent.number, n, u"Over", file, 1);
    return step.str();
}

TEST(TreeIndexProperty, TheWindowMovesOverATreeThatRecordsKeepChanging)
{
    forEachSequence(
        25,
        [](RecordSource& source)
        {
            ListPageWindow window;
            window.setPageSize(4);
            StepLog log;
            CheckedWindowStore store{window};
            describeRoot(window, source);
            for (int step = 0; step < 300; ++step)
            {
                log.add(source.chance(5)    ? storeFileOverShownLevel(window, source, store)
                        : source.chance(60) ? storeRandomRecord(*window.rootNode(), source, store)
                                            : moveWindow(window, source));
                if (testing::Test::HasFailure())
                {
                    ADD_FAILURE() << log.text();
                    return;
                }
                const BrowseTree& tree = *window.browseTree();
                expectLookupsAgree(tree, source, log);
                if (testing::Test::HasFatalFailure())
                    return;
                // The shown level (once there is one) is a node of the
                // tree, and the window's own lookups agree with the search.
                const std::vector<const BrowseNode*> nodes = reference::allNodes(tree.root());
                if (window.currentNode() != nullptr)
                {
                    ASSERT_NE(nodes.end(),
                              std::find(nodes.begin(), nodes.end(), window.currentNode()))
                        << log.text();
                }
                for (int i = 0; i < 8; ++i)
                {
                    const uint32_t n = source.below(48);
                    const BrowseNode* found = reference::findNode(tree.root(), n, folder);
                    const int32_t browsable =
                        found == nullptr ? 0
                        : found->folderRange() != nullptr && found->folderRange()->childCount == 0
                            ? 0
                            : 1;
                    ASSERT_EQ(browsable, window.isFolderBrowsable(n)) << n << "\n" << log.text();
                }
            }
        });
}

} // namespace
