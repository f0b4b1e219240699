// Fuzz target: the browse tree and the page window under any sequence of
// folder and file records, page moves, queries, fetch-request collection and
// exports. After every step the page and the shown level are checked, and the
// tree's lookups of the numbers a step names are held against the search; at
// the end the whole tree is walked and destroyed.
//
// Input: a script of steps, each an opcode byte (BrowseOp) and its arguments
// (see browse_script.h for numbers and names). At most maxSteps steps run.

#include "browse_invariants.h"
#include "browse_script.h"
#include "byte_reader.h"
#include "fuzz_check.h"

#include "browse/list_page_window.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

using qvfuzz::BrowseOp;
using qvfuzz::ByteReader;
using qvfuzz::require;
using qvfuzz::scriptName;
using qvfuzz::scriptNumber;

/** Steps per input: enough for deep and wide trees, few enough that even
    folders of 65,534 slots each keep a run within memory. */
constexpr int maxSteps = 256;
/** Largest page size a script sets (the host list's rows). */
constexpr uint32_t maxPageSize = 64;

void setPageSize(qvlayer::ListPageWindow& window, ByteReader& in)
{
    window.setPageSize(in.byte() % (maxPageSize + 1));
}

void folderRecord(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t parent = scriptNumber(in);
    const uint32_t number = scriptNumber(in);
    // Two bytes of the script go unused (a folder record has no kind or type of its own), so
    // that the inputs of the corpus keep their layout.
    in.byte();
    in.byte();
    qvlayer::FolderRecord record;
    record.number = number;
    record.parent = parent;
    record.childCount = scriptNumber(in);
    record.folderCount = scriptNumber(in);
    record.firstFolder = scriptNumber(in);
    record.firstFile = scriptNumber(in);
    record.lastFile = scriptNumber(in);
    record.name = scriptName(in);
    const int32_t result = window.storeFolderRecord(record);
    require(result == 0 || result == 1, "storeFolderRecord result");
    qvfuzz::checkLookups(window, number);
    qvfuzz::checkLookups(window, parent);
    qvfuzz::checkLookups(window, record.firstFolder);
    qvfuzz::checkLookups(window, record.lastFile);
}

void fileRecord(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t parent = scriptNumber(in);
    const uint32_t number = scriptNumber(in);
    const uint8_t kind = in.byte() % 3 == 0 ? 1 : 0;
    const uint8_t type = in.byte();
    const std::u16string name = scriptName(in);
    const int32_t result = window.storeFileRecord(parent, number, name, kind, type);
    require(result == 0 || result == 1, "storeFileRecord result");
    qvfuzz::checkLookups(window, number);
    qvfuzz::checkLookups(window, parent);
}

void fillPage(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t start = scriptNumber(in);
    const uint8_t kind = in.byte() & 1;
    // The layer fills pages of files only from a file of the level (the page
    // moves guarantee it); a fill from beyond the last file would show files
    // the level does not have, by design.
    const qvlayer::BrowseNode* level = window.currentNode();
    const qvlayer::FolderRange* range =
        level != nullptr ? level->folderRange() : window.rootRange();
    if (kind == 0 && range != nullptr && start > range->lastFile)
        return;
    window.fillPage(start, kind);
}

void turnPage(qvlayer::ListPageWindow& window, ByteReader& in)
{
    window.turnPage((in.byte() & 1) != 0);
}

void enterFolder(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t folder = scriptNumber(in);
    window.enterFolder(folder, scriptNumber(in));
}

void gotoRoot(qvlayer::ListPageWindow& window, ByteReader& in)
{
    window.gotoRoot(scriptNumber(in));
}

void gotoParent(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t folder = scriptNumber(in);
    window.gotoParent(folder, scriptNumber(in));
}

void showItem(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t number = scriptNumber(in);
    window.showItem(number, in.byte() & 1);
}

void showFromItem(qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t number = scriptNumber(in);
    window.showFromItem(number, in.byte() & 1);
}

void resetTree(qvlayer::ListPageWindow& window, ByteReader&)
{
    require(window.resetTree() == 0, "resetTree result");
    require(window.currentNode() == window.rootNode(), "resetTree leaves the root shown");
}

void queries(const qvlayer::ListPageWindow& window, ByteReader& in)
{
    const uint32_t number = scriptNumber(in);
    const uint8_t kind = in.byte() & 1;
    const int32_t index = window.findOnPage(number, kind);
    require(index >= -1 && index < static_cast<int64_t>(window.getPageSize()), "findOnPage index");
    if (index >= 0)
    {
        const qvlayer::ListSlot& slot = window.pageSlots()[static_cast<size_t>(index)];
        require(slot.number == number && slot.isFolder == kind, "findOnPage names another slot");
    }
    const int32_t first = window.isAtFirstPage();
    const int32_t last = window.isAtLastPage();
    require(first >= 0 && first <= 2 && last >= 0 && last <= 2, "first or last page query");
    uint32_t folder = 0, childCount = 0, folderCount = 0, firstFolder = 0, firstFile = 0,
             lastFile = 0;
    const int32_t range =
        window.currentLevelRange(folder, childCount, folderCount, firstFolder, firstFile, lastFile);
    require(range >= 0 && range <= 2, "currentLevelRange result");
    const int32_t type = window.fileTypeOnLevel(number);
    require(type >= -1 && type <= 255, "fileTypeOnLevel result");
    require((window.isFileOnLevel(number) == 1) == (type >= 0), "isFileOnLevel and the type");
    uint32_t position = 0, total = 0;
    window.pagePosition(position, total);
    const int32_t browsable = window.isFolderBrowsable(number);
    require(browsable == 0 || browsable == 1, "isFolderBrowsable result");
    qvfuzz::checkLookups(window, number);
    uint32_t focus = 0;
    uint8_t focusKind = 0;
    window.getFocus(focus, focusKind);
    std::u16string title;
    window.copyLevelTitle(title);
}

void requests(const qvlayer::ListPageWindow& window, ByteReader&)
{
    using Collector = int32_t (qvlayer::ListPageWindow::*)(qvlayer::ListSlot&, bool&,
                                                           qvlayer::ListSlot&, bool&) const;
    const Collector collectors[] = {&qvlayer::ListPageWindow::collectPageRequests,
                                    &qvlayer::ListPageWindow::collectPrefetchRequests,
                                    &qvlayer::ListPageWindow::collectLevelRequests};
    const char* const names[] = {"collectPageRequests", "collectPrefetchRequests",
                                 "collectLevelRequests"};
    for (size_t c = 0; c < 3; ++c)
    {
        const Collector collect = collectors[c];
        qvlayer::ListSlot folders, files;
        bool needFolders = false, needFiles = false;
        const int32_t result = (window.*collect)(folders, needFolders, files, needFiles);
        require(result == 0 || result == 1, "collector result");
        qvfuzz::checkRequest(folders, needFolders, names[c]);
        qvfuzz::checkRequest(files, needFiles, names[c]);
        if (needFolders && folders.count > 0)
            require(folders.isFolder == 1, "a folder request for files");
        if (needFiles && files.count > 0)
            require(files.isFolder == 0, "a file request for folders");
    }
    window.isPageComplete();
}

void exportPage(const qvlayer::ListPageWindow& window, ByteReader&)
{
    std::vector<ListEntry> rows(window.getPageSize());
    for (ListEntry& row : rows)
    {
        row = ListEntry{};
        row.number = 0xFFFF;
    }
    uint32_t count = 0;
    const int32_t result = window.exportPage(rows.data(), count);
    require(result == 0 || result == 1, "exportPage result");
    require(count <= window.getPageSize(), "more rows than the page holds");
    if (result == 0)
        require(window.isPageComplete() == 1, "a complete export of an incomplete page");
    for (const ListEntry& row : rows)
        qvfuzz::checkRowName(row);
}

using Step = void (*)(qvlayer::ListPageWindow&, ByteReader&);

void runQueries(qvlayer::ListPageWindow& window, ByteReader& in)
{
    queries(window, in);
}
void runRequests(qvlayer::ListPageWindow& window, ByteReader& in)
{
    requests(window, in);
}
void runExport(qvlayer::ListPageWindow& window, ByteReader& in)
{
    exportPage(window, in);
}

/** The steps by opcode, in the order of BrowseOp. */
constexpr Step steps[] = {setPageSize, folderRecord, fileRecord,  fillPage, turnPage,
                          enterFolder, gotoRoot,     gotoParent,  showItem, showFromItem,
                          resetTree,   runQueries,   runRequests, runExport};
static_assert(sizeof(steps) / sizeof(steps[0]) == static_cast<size_t>(BrowseOp::count),
              "one step per opcode");

/** With QVFUZZ_TRACE set in the environment, each step and the page it
    leaves are printed, for reading a finding. */
void trace(uint8_t op, const qvlayer::ListPageWindow& window)
{
    static const bool on = std::getenv("QVFUZZ_TRACE") != nullptr;
    if (!on)
        return;
    static const char* const names[] = {"setPageSize", "folderRecord", "fileRecord", "fillPage",
                                        "turnPage",    "enterFolder",  "gotoRoot",   "gotoParent",
                                        "showItem",    "showFromItem", "resetTree",  "queries",
                                        "requests",    "exportPage"};
    std::fprintf(stderr, "%s:", names[op]);
    for (const qvlayer::ListSlot& slot : window.pageSlots())
        std::fprintf(stderr, " %u%s", slot.number, slot.isFolder != 0 ? "d" : "");
    std::fprintf(stderr, "\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    qvlayer::ListPageWindow window;
    window.setPageSize(10);
    for (int step = 0; step < maxSteps && !in.atEnd(); ++step)
    {
        const uint8_t op = in.byte() % static_cast<uint8_t>(BrowseOp::count);
        steps[op](window, in);
        trace(op, window);
        qvfuzz::checkPageSlots(window);
        qvfuzz::checkCurrentLevel(window);
    }
    qvfuzz::checkWholeTree(window);
    window.destroyTree();
    require(window.rootNode() == nullptr && window.currentNode() == nullptr, "destroyTree");
    return 0;
}
