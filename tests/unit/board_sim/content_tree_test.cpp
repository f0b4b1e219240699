// Numbering of the content: folders and files in two series, breadth-wise per folder.

#include "board_test_util.h"

#include "boardsim/content_tree.h"
#include "boardsim/directory_library.h"
#include "boardsim/sample_library.h"
#include "qvwire/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

using boardsim::ContentTree;
using boardsim::FileInfo;
using boardsim::FolderInfo;
using boardsim::noNumber;

namespace
{

/** Checks that each folder's children are numbered consecutively and described exactly, and
    that every folder and file belongs to exactly one folder. */
void expectConsistentNumbering(const ContentTree& tree)
{
    // Numbers start at 1, so each tally has one slot more than the total and slot 0 stays unused.
    std::vector<int> folderOwners(tree.folderTotal() + 1u, 0);
    std::vector<int> fileOwners(tree.fileTotal() + 1u, 0);
    for (uint32_t n = 1; n <= tree.folderTotal(); ++n)
    {
        const FolderInfo& f = *tree.folder(n);
        SCOPED_TRACE("folder " + std::to_string(n));
        // A failing ASSERT returns from this helper only. The calling test goes on with its own
        // checks.
        ASSERT_EQ(n, f.number);
        EXPECT_EQ(f.childCount(), f.folderCount + f.fileCount);
        if (f.folderCount == 0)
        {
            EXPECT_EQ(noNumber, f.firstFolder);
        }
        if (f.fileCount == 0)
        {
            EXPECT_EQ(noNumber, f.firstFile);
            EXPECT_EQ(noNumber, f.lastFile());
        }
        else
        {
            // lastFile() is inclusive: files from 3 with a count of 2 end at 3 + 2 - 1 = 4. With a
            // count of 0 this sum would give a false number, hence the separate case above.
            EXPECT_EQ(f.firstFile + f.fileCount - 1, f.lastFile());
        }
        for (uint32_t s = 0; s < f.folderCount; ++s)
        {
            // Children are consecutive, so the first number plus an offset reaches each of them.
            // With a count of 0 the loop does not run and noNumber is never used as a number.
            const FolderInfo* sub = tree.folder(f.firstFolder + s);
            ASSERT_NE(nullptr, sub);
            EXPECT_EQ(n, sub->parent);
            // Because a parent's number is lower than its child's, following parents upwards must
            // end and no folder can contain itself.
            EXPECT_GT(sub->number, n) << "a sub-folder is numbered after its folder";
            // The tally goes by the number the sub-folder gives for itself. Ranges of two folders
            // that overlap would show up below as a count of 2, a folder that no range reaches as
            // 0.
            ++folderOwners[sub->number];
        }
        for (uint32_t s = 0; s < f.fileCount; ++s)
        {
            const FileInfo* file = tree.file(f.firstFile + s);
            ASSERT_NE(nullptr, file);
            EXPECT_EQ(n, file->parent);
            ++fileOwners[file->number];
        }
    }
    EXPECT_EQ(0, folderOwners[1]) << "the root belongs to no folder";
    for (uint32_t n = 2; n <= tree.folderTotal(); ++n)
        EXPECT_EQ(1, folderOwners[n]) << "folder " << n;
    for (uint32_t n = 1; n <= tree.fileTotal(); ++n)
        EXPECT_EQ(1, fileOwners[n]) << "file " << n;
}

// Works on UTF-16 units, not characters: the halves of a surrogate pair count as units from 0xD800
// up. The limit itself is not above, and an empty text gives false.
bool hasUnitAbove(const std::u16string& text, char16_t limit)
{
    for (char16_t c : text)
        if (c > limit)
            return true;
    return false;
}

// Characters beyond U+FFFF take a pair of units from 0xD800 to 0xDFFF, so a single such unit is
// enough to tell.
bool hasSurrogate(const std::u16string& text)
{
    for (char16_t c : text)
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    return false;
}

} // namespace

TEST(ContentTree, SmallLibraryIsNumberedFolderByFolder)
{
    const ContentTree tree(boardtest::smallLibrary());
    // The totals are asserted first because the rows below dereference folders 1 to 4 and files 1
    // to 5.
    ASSERT_EQ(4, tree.folderTotal());
    ASSERT_EQ(5, tree.fileTotal());
    expectConsistentNumbering(tree);

    struct Row
    {
        uint16_t number, parent, firstFolder, folderCount, firstFile, lastFile, childCount;
        const char16_t* name;
    };
    // The root's sub-folders A and B take 2 and 3 before A's own sub-folder AA gets 4. Files run
    // in a series of their own: the root has 1 and 2, A has 3 and 4, AA has 5. Row A therefore has
    // 1 folder + 2 files = 3 children.
    const Row expected[] = {
        {1, 0, 2, 2, 1, 2, 4, u""},
        {2, 1, 4, 1, 3, 4, 3, u"A"},
        {3, 1, noNumber, 0, noNumber, noNumber, 0, u"B"},
        {4, 2, noNumber, 0, 5, 5, 1, u"AA"},
    };
    for (const Row& row : expected)
    {
        const FolderInfo& f = *tree.folder(row.number);
        SCOPED_TRACE(row.number);
        EXPECT_EQ(row.parent, f.parent);
        EXPECT_EQ(row.firstFolder, f.firstFolder);
        EXPECT_EQ(row.folderCount, f.folderCount);
        EXPECT_EQ(row.firstFile, f.firstFile);
        EXPECT_EQ(row.lastFile, f.lastFile());
        EXPECT_EQ(row.childCount, f.childCount());
        EXPECT_EQ(std::u16string(row.name), f.name);
    }
    EXPECT_EQ(u"r1", tree.file(1)->name);
    EXPECT_EQ(u"r2", tree.file(2)->name);
    EXPECT_EQ(u"a1", tree.file(3)->name);
    EXPECT_EQ(u"a2", tree.file(4)->name);
    EXPECT_EQ(u"x", tree.file(5)->name);
    // Number 0 and the first number past each total give null instead of a neighbouring entry.
    EXPECT_EQ(nullptr, tree.folder(0));
    EXPECT_EQ(nullptr, tree.folder(5));
    EXPECT_EQ(nullptr, tree.file(6));
    // The path runs from the root down to the folder and includes both ends: 4 has parent 2, which
    // has parent 1. A number that no folder has gives an empty path.
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 4}), tree.pathTo(4));
    EXPECT_EQ((std::vector<uint16_t>{1}), tree.pathTo(1));
    EXPECT_TRUE(tree.pathTo(9).empty());
}

TEST(ContentTree, SampleLibraryKeepsTheNumberingInvariants)
{
    const ContentTree tree(boardsim::SampleLibrary::build());
    // A lower bound, so files can be added to the sample without touching this test.
    EXPECT_GE(tree.fileTotal(), 300);
    expectConsistentNumbering(tree);
}

TEST(ContentTree, SampleLibraryHasEveryKindOfNameAndVideos)
{
    const ContentTree tree(boardsim::SampleLibrary::build());
    // Each flag is gathered over all folders with |=, so one folder of a kind is enough to set it,
    // and one folder may set several.
    bool accents = false, cjk = false, outsideBasicPlane = false, emptyFolder = false;
    bool foldersAndFiles = false, tooLongForARecord = false;
    int videos = 0;
    for (uint32_t n = 1; n <= tree.folderTotal(); ++n)
    {
        const FolderInfo& f = *tree.folder(n);
        // Accented Latin only: "é" (U+00E9) lies between the two limits, while a name that also
        // holds a unit above 0x17F does not count here.
        accents |= hasUnitAbove(f.name, 0x7F) && !hasUnitAbove(f.name, 0x17F);
        // Surrogates also lie above 0x2FFF, so without the second test a name with an emoji alone
        // would pass as CJK.
        cjk |= hasUnitAbove(f.name, 0x2FFF) && !hasSurrogate(f.name);
        outsideBasicPlane |= hasSurrogate(f.name);
        // The root is left out here and in the next flag; it is checked for files of its own at
        // the end.
        emptyFolder |= n != 1 && f.childCount() == 0;
        foldersAndFiles |= n != 1 && f.folderCount > 0 && f.fileCount > 0;
        // The size is in UTF-16 units, so a surrogate pair counts as two. A name of exactly 115
        // units does not set the flag.
        tooLongForARecord |= f.name.size() > 115;
    }
    // The comparison adds 1 for a video and 0 for any other type.
    for (uint32_t n = 1; n <= tree.fileTotal(); ++n)
        videos += tree.file(n)->type == boardsim::MediaType::video;
    EXPECT_TRUE(accents);
    EXPECT_TRUE(cjk);
    EXPECT_TRUE(outsideBasicPlane);
    EXPECT_TRUE(emptyFolder);
    EXPECT_TRUE(foldersAndFiles);
    EXPECT_TRUE(tooLongForARecord);
    EXPECT_GE(videos, 3);
    EXPECT_GT(tree.folder(1)->fileCount, 0) << "the root holds files too";
}

TEST(ContentTree, DirectoryLibraryReadsFoldersAndMediaFilesSortedAsAnIpodSortsThem)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs that run side by side out of each other's directory. What
    // an earlier process with the same id may have left is removed first.
    const fs::path dir = fs::temp_directory_path() / ("boardsim-lib-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Björk" / "Début");
    fs::create_directories(dir / ".hidden");
    fs::create_directories(dir / "Empty");
    fs::create_directories(dir / "aardvark");
    // Folders must exist by now, since ofstream creates none. The names are out of order on
    // purpose of the sorting checks, and all files hold the same "x", so the types expected below
    // can come only from the extensions, ".MP3" in capitals included.
    for (const char* name : {"Björk/Début/01 Human Behaviour.MP3", "Björk/Début/02 Crying.m4a",
                             "Björk/cover.jpg", "clip.m4v", "b.wav", "Zed.mp3", "apple.mp3",
                             "notes.txt", ".DS_Store", ".hidden/secret.mp3", "aardvark/readme.md"})
        std::ofstream(dir / fs::u8path(name)) << "x";

    boardsim::LibraryEntry root;
    std::string error;
    // The trailing slash must not leave the library without a name; the name is checked below.
    ASSERT_TRUE(boardsim::DirectoryLibrary::load(dir.string() + "/", root, error)) << error;
    const ContentTree tree(root);
    // The directory goes before the checks, so an ASSERT that fails further down leaves nothing
    // behind. The checks need only root and tree.
    fs::remove_all(dir);

    EXPECT_EQ(qvwire::TextCodec::fromUtf8(dir.filename().string()), root.name)
        << "the library is named after its folder";
    expectConsistentNumbering(tree);
    // Five and not six, because .hidden is skipped, and with it the mp3 inside.
    ASSERT_EQ(5, tree.folderTotal()); // root, aardvark, Björk, Empty, Début
    // Plain byte order would put "Björk" and "Empty" first, as capitals come before small letters.
    EXPECT_EQ(u"aardvark", tree.folder(2)->name) << "case does not matter";
    EXPECT_EQ(u"Björk", tree.folder(3)->name);
    EXPECT_EQ(u"Empty", tree.folder(4)->name);
    EXPECT_EQ(u"Début", tree.folder(5)->name);
    EXPECT_EQ(0, tree.folder(2)->childCount()) << "a folder without media is empty";
    // The one child is the folder Début.
    EXPECT_EQ(1, tree.folder(3)->childCount()) << "the cover is no track";

    struct Expected
    {
        const char16_t* name;
        uint16_t parent;
        boardsim::MediaType type;
    };
    // Names come without their extension. The root's four files take 1 to 4, with "Zed" last
    // although its capital would come first in byte order. The next folders, 2 to 4, hold no
    // media, so Début's files follow as 5 and 6.
    const Expected files[] = {
        {u"apple", 1, boardsim::MediaType::mp3Audio},
        {u"b", 1, boardsim::MediaType::pcmAudio},
        {u"clip", 1, boardsim::MediaType::video},
        {u"Zed", 1, boardsim::MediaType::mp3Audio},
        {u"01 Human Behaviour", 5, boardsim::MediaType::mp3Audio},
        {u"02 Crying", 5, boardsim::MediaType::aacAudio},
    };
    ASSERT_EQ(6, tree.fileTotal());
    for (uint16_t n = 1; n <= 6; ++n)
    {
        SCOPED_TRACE(n);
        // Numbers start at 1 and the array at 0, so file 5 is compared with files[4].
        EXPECT_EQ(std::u16string(files[n - 1].name), tree.file(n)->name);
        EXPECT_EQ(files[n - 1].parent, tree.file(n)->parent);
        EXPECT_EQ(files[n - 1].type, tree.file(n)->type);
    }
}

TEST(ContentTree, DirectoryLibraryNamesAndOrder)
{
    using boardsim::DirectoryLibrary;
    // The name is the last real part of the path: a trailing slash or "." adds none.
    EXPECT_EQ("Music", DirectoryLibrary::libraryName("/home/zoe/Music/"));
    EXPECT_EQ("Music", DirectoryLibrary::libraryName("/home/zoe/Music"));
    EXPECT_EQ("Début", DirectoryLibrary::libraryName("/srv/Début/./"));
    EXPECT_TRUE(DirectoryLibrary::sortsBefore("alpha", "Beta"));
    // Either order passes here; only a tie between the two names fails.
    EXPECT_TRUE(DirectoryLibrary::sortsBefore("Émile", "érable") ||
                DirectoryLibrary::sortsBefore("érable", "Émile"));
    // In UTF-8 "É" is C3 89 and "é" is C3 A9, so byte order would put "Érable" first. It passes
    // only when the accented letters compare alike and "c" against "r" decides.
    EXPECT_TRUE(DirectoryLibrary::sortsBefore("éclair", "Érable")) << "accented capitals too";
    // Equal apart from case, so the text itself breaks the tie: "A" (0x41) comes before "a"
    // (0x61). This keeps the order definite for names that differ only in case.
    EXPECT_TRUE(DirectoryLibrary::sortsBefore("Abc", "abc")) << "then by the text itself";
    // A name never sorts before itself, as standard sorting demands of a comparison.
    EXPECT_FALSE(DirectoryLibrary::sortsBefore("abc", "abc"));
    EXPECT_EQ(boardsim::MediaType::other, DirectoryLibrary::typeForExtension(".txt"));
    EXPECT_EQ(boardsim::MediaType::video, DirectoryLibrary::typeForExtension(".MOV"));
}

TEST(ContentTree, Windows1252KeepsItsLettersAndMarksTheRest)
{
    using qvwire::TextCodec;
    EXPECT_EQ("Zo\xEB's iPod", qvwire::TextCodec::toWindows1252(u"Zoë's iPod"));
    // These three lie outside Latin-1, so their code points cannot simply be cut to a byte: "€" is
    // U+20AC but byte 0x80.
    EXPECT_EQ("\x80 \x85 \x9F", qvwire::TextCodec::toWindows1252(u"€ … Ÿ"));
    // Four units without the space, but three marks: one each for the two CJK characters and one
    // for the clef's surrogate pair.
    EXPECT_EQ("?? ?", qvwire::TextCodec::toWindows1252(u"東京 𝄞")) << "one mark for a pair";
    // Windows-1252 assigns no character to byte 0x81, so U+0081 is not passed through as that
    // byte.
    EXPECT_EQ("a?b", qvwire::TextCodec::toWindows1252(u"a\u0081b")) << "a byte without a character";
}

TEST(ContentTree, DirectoryLibraryRefusesAMissingDirectory)
{
    boardsim::LibraryEntry root;
    std::string error;
    EXPECT_FALSE(boardsim::DirectoryLibrary::load("/nonexistent/boardsim", root, error));
    // The message must name the path that could not be read.
    EXPECT_NE(std::string::npos, error.find("/nonexistent/boardsim"));
}

TEST(ContentTree, TextCodecRoundTripsAndCutsBetweenCharacters)
{
    const std::u16string text = u"Zoë 東京 𝄞!";
    // The text covers UTF-8 sequences of every length: "Z" takes one byte, "ë" two, "東" three and
    // the clef four.
    EXPECT_EQ(text, qvwire::TextCodec::fromUtf8(qvwire::TextCodec::toUtf8(text)));
    // C3 opens a two-byte sequence that "b" cannot complete, so only C3 is replaced and "b"
    // survives. The literal is split because "b" is a hex digit and would otherwise become part of
    // the escape.
    EXPECT_EQ(u"a\uFFFDb", qvwire::TextCodec::fromUtf8("a\xC3"
                                                       "b"));
    // "𝄞" is two units: a cut after its first unit drops it whole.
    const std::u16string clef = u"ab𝄞";
    EXPECT_EQ(u"ab", qvwire::TextCodec::cutToUnits(clef, 3));
    // A limit equal to the length cuts nothing.
    EXPECT_EQ(clef, qvwire::TextCodec::cutToUnits(clef, 4));
}
