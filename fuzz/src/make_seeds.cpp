// Writes the seed corpora of the fuzz targets into <directory>/<target>:
//
// - framing: the board's own answers framed for the line, alone, back to back
//   and with line noise between them;
// - browse: scripts that describe a sample library record by record (every
//   folder, a share of the files) and move through it;
// - trace: traces of the line with every kind of line, and single frame lines;
// - session: end-to-end sessions of the layer against the simulated board
//   (start-up, browsing, paging, playing, skipping, the flat list, timers),
//   written down step by step with every frame the board answered with;
// - script: the head unit's demo scripts, and a script of every script word;
// - command_line: the options of both programs' usage texts, each with a
//   value, and whole command lines of both;
// - library: the sample library as folders and files on disk, a part of it
//   in each seed, with a hidden file, links and a pipe among them.

#include "board_session_trace.h"
#include "browse_script.h"
#include "byte_reader.h"
#include "head_unit_options.h"
#include "host_command.h"
#include "library_script.h"
#include "qv_media_codes.h"
#include "qv_trace.h"
#include "seed_writer.h"
#include "trace_annotation.h"

#include "boardsim/board_answers.h"
#include "boardsim/content_tree.h"
#include "boardsim/program_options.h"
#include "boardsim/sample_library.h"
#include "boardsim/text_codec.h"
#include "boardsim/wire_frame.h"
#include "hxgui.h"
#include "qv_windows_seams.h"
#include "qvtest/test_data_layer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{

using boardsim::BoardAnswers;
using qvfuzz::BrowseOp;
using qvfuzz::ScriptWriter;
using Bytes = std::vector<uint8_t>;

/** Board answers of every kind the layer handles, as frames on the line. */
std::vector<Bytes> answerFrames(const boardsim::ContentTree& tree)
{
    std::vector<boardsim::BoardAnswer> answers = {
        BoardAnswers::currentItem(3, 2),
        BoardAnswers::playStatus(1),
        BoardAnswers::trackNumbers(2, 12),
        BoardAnswers::trackText(1, 3, u"Title"),
        BoardAnswers::trackText(2, 3, u"Artist"),
        BoardAnswers::trackText(3, 3, u"Album"),
        BoardAnswers::playingTitle(3, u"Playing"),
        BoardAnswers::playTime(240, 17),
        BoardAnswers::folderPath(3, {1, 2, 5}, false),
        BoardAnswers::folderPath(3, {1, 2, 5}, true),
        BoardAnswers::ipodState(2),
        BoardAnswers::flatList(7, 300),
        BoardAnswers::treeReset(),
        BoardAnswers::setting(3, 1, 9),
        BoardAnswers::allSettings({}),
        BoardAnswers::group5Word(2, 0x1234),
        BoardAnswers::group5Byte(3, 1),
        BoardAnswers::group5Text(4, "narrow text"),
    };
    for (uint32_t n = 1; n <= std::min<uint32_t>(tree.folderTotal(), 8); ++n)
        answers.push_back(BoardAnswers::folderRecord(*tree.folder(n), n % 2 == 0));
    for (uint32_t n = 1; n <= std::min<uint32_t>(tree.fileTotal(), 8); ++n)
        answers.push_back(BoardAnswers::fileRecord(*tree.file(n), tree.file(n)->parent));
    std::vector<Bytes> frames;
    for (const boardsim::BoardAnswer& answer : answers)
        frames.push_back(answer.frame());
    return frames;
}

void writeFramingSeeds(const std::string& directory, const boardsim::ContentTree& tree)
{
    const qvfuzz::SeedWriter seeds(directory);
    const std::vector<Bytes> frames = answerFrames(tree);
    Bytes all{0x11};
    Bytes noisy{0x5A};
    for (size_t i = 0; i < frames.size(); ++i)
    {
        Bytes one{static_cast<uint8_t>(i)};
        one.insert(one.end(), frames[i].begin(), frames[i].end());
        seeds.write("answer-" + std::to_string(i), one);
        all.insert(all.end(), frames[i].begin(), frames[i].end());
        noisy.insert(noisy.end(), {0xA0, 0x50, 0x13, 0xA0, 0x50, 0x00, 0x82, 0xFF});
        noisy.insert(noisy.end(), frames[i].begin(), frames[i].end() - 1);
        noisy.insert(noisy.end(), frames[i].begin(), frames[i].end());
    }
    seeds.write("answers-back-to-back", all);
    seeds.write("answers-with-noise", noisy);
}

void writeFolder(ScriptWriter& out, const boardsim::FolderInfo& folder)
{
    out.byte(static_cast<uint8_t>(BrowseOp::folderRecord));
    qvfuzz::writeNumber(out, folder.parent);
    qvfuzz::writeNumber(out, folder.number);
    out.byte(1).byte(0);
    qvfuzz::writeNumber(out, folder.childCount());
    qvfuzz::writeNumber(out, folder.folderCount);
    qvfuzz::writeNumber(out, folder.firstFolder == boardsim::noNumber ? 0 : folder.firstFolder);
    qvfuzz::writeNumber(out, folder.firstFile);
    qvfuzz::writeNumber(out, folder.lastFile());
    qvfuzz::writeName(out, folder.name.substr(0, 60));
}

void writeFile(ScriptWriter& out, const boardsim::FileInfo& file)
{
    out.byte(static_cast<uint8_t>(BrowseOp::fileRecord));
    qvfuzz::writeNumber(out, file.parent);
    qvfuzz::writeNumber(out, file.number);
    out.byte(1).byte(static_cast<uint8_t>(file.type));
    qvfuzz::writeName(out, file.name.substr(0, 60));
}

void writeMoves(ScriptWriter& out, uint32_t folder, uint32_t file)
{
    const auto step = [&out](BrowseOp op) { out.byte(static_cast<uint8_t>(op)); };
    step(BrowseOp::enterFolder);
    qvfuzz::writeNumber(out, folder);
    qvfuzz::writeNumber(out, file);
    step(BrowseOp::requests);
    step(BrowseOp::exportPage);
    step(BrowseOp::turnPage);
    out.byte(1);
    step(BrowseOp::turnPage);
    out.byte(0);
    step(BrowseOp::turnPage);
    out.byte(0);
    step(BrowseOp::queries);
    qvfuzz::writeNumber(out, file);
    out.byte(0);
    step(BrowseOp::gotoParent);
    qvfuzz::writeNumber(out, folder);
    qvfuzz::writeNumber(out, file);
    step(BrowseOp::showItem);
    qvfuzz::writeNumber(out, file);
    out.byte(0);
    step(BrowseOp::exportPage);
    step(BrowseOp::gotoRoot);
    qvfuzz::writeNumber(out, file);
    step(BrowseOp::requests);
}

void writeBrowseSeeds(const std::string& directory, const boardsim::ContentTree& tree)
{
    const qvfuzz::SeedWriter seeds(directory);
    for (uint32_t pageSize : {10u, 4u, 1u})
    {
        ScriptWriter out;
        out.byte(static_cast<uint8_t>(BrowseOp::setPageSize)).byte(static_cast<uint8_t>(pageSize));
        const uint32_t folders = std::min<uint32_t>(tree.folderTotal(), 40);
        for (uint32_t n = 1; n <= folders; ++n)
            writeFolder(out, *tree.folder(n));
        for (uint32_t n = 1; n <= std::min<uint32_t>(tree.fileTotal(), 60); n += pageSize % 3 + 1)
            writeFile(out, *tree.file(n));
        writeMoves(out, 2, 3);
        writeMoves(out, folders, tree.file(1)->number);
        seeds.write("sample-library-page-" + std::to_string(pageSize), out.data());
    }
}

/** One end-to-end session, with a seed written after each of its parts. */
void writeSessionSeeds(const std::string& directory, qvtest::TestDataLayer& dataLayer, HWND window)
{
    const qvfuzz::SeedWriter seeds(directory);
    qvfuzz::BoardSessionTrace trace(dataLayer, window, 10);
    seeds.write("start-up", trace.script());
    trace.operate(QV_CMD_START_SOURCE);
    trace.wait(2000);
    // The record poll arms the request for the root's record, which the
    // row retry then sends.
    trace.timerTick(5);
    trace.timerTick(2);
    trace.timerTick(3);
    trace.operate(QV_CMD_ENTER_FOLDER, 1);
    trace.readList();
    trace.operate(QV_CMD_PAGE_FORWARD);
    trace.operate(QV_CMD_PAGE_FORWARD);
    trace.operate(QV_CMD_PAGE_BACKWARD);
    trace.readList();
    trace.readCaption(QV_CAPTION_FOLDER_TITLE);
    seeds.write("browse-root", trace.script());
    trace.operate(QV_CMD_ENTER_FOLDER, 2);
    trace.readList();
    trace.operate(QV_CMD_ENTER_FOLDER, 5);
    trace.operate(QV_CMD_PARENT_FOLDER);
    trace.readList();
    seeds.write("browse-folders", trace.script());
    trace.operate(QV_CMD_PLAY_FILE, 1);
    trace.wait(1000);
    for (int i = 0; i < 3; ++i)
        trace.operate(QV_CMD_SKIP_FORWARD);
    trace.timerTick(0);
    trace.timerTick(1);
    trace.operate(QV_CMD_SKIP_BACKWARD);
    trace.timerTick(0);
    trace.wait(2000);
    for (uint8_t id = QV_CAPTION_PLAYING_TITLE; id <= QV_CAPTION_HOST_SETTING_774; ++id)
        trace.readCaption(id);
    trace.operate(QV_CMD_SHOW_PLAYING_ITEM);
    trace.operate(QV_CMD_BROWSE_ROOT_AT_PLAYING);
    trace.readList();
    seeds.write("play-and-skip", trace.script());
    trace.timerTick(5);
    trace.timerTick(2);
    trace.timerTick(3);
    trace.operate(QV_CMD_POLL_RECORDS);
    trace.setUpdateStart(0, 0);
    trace.setUpdateStart(12, 0);
    trace.readList();
    trace.operate(QV_CMD_SHOW_FLAT_LIST);
    trace.operate(QV_CMD_ENTER_FOLDER, 1);
    trace.readList();
    seeds.write("polling-and-flat-list", trace.script());
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

/** The head unit's own scripts (head_unit/demo), and one with every script word. */
void writeScriptSeeds(const std::string& directory)
{
    const qvfuzz::SeedWriter seeds(directory);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(QVFUZZ_DEMO_SCRIPTS, ec))
    {
        if (entry.path().extension() != ".script")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.write("demo-" + entry.path().stem().string(),
                    Bytes(std::istreambuf_iterator<char>(file), {}));
    }
    std::string every = "# every script word\n\n";
    for (std::size_t i = 0; i < headunit::HostCommand::size(); ++i)
    {
        const headunit::CommandInfo& row = headunit::HostCommand::row(i);
        if (*row.word != '\0')
            every +=
                std::string(row.word) + (row.takesCount ? " 3" : "") + "  # " + row.help + "\n";
    }
    seeds.write("every-word", bytesOf(every));
}

/** The words of a usage text that start with "--". */
std::set<std::string> optionsOf(const std::string& usage)
{
    std::set<std::string> options;
    for (std::size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at))
    {
        std::size_t end = at + 2;
        while (end < usage.size() &&
               (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-'))
            ++end;
        if (end > at + 2)
            options.insert(usage.substr(at, end - at));
        at = end;
    }
    return options;
}

/** Arguments separated by NUL bytes, as fuzz_command_line splits its input. */
Bytes commandLine(const std::vector<std::string>& args)
{
    Bytes out;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        if (i > 0)
            out.push_back(0);
        out.insert(out.end(), args[i].begin(), args[i].end());
    }
    return out;
}

void writeCommandLineSeeds(const std::string& directory)
{
    const qvfuzz::SeedWriter seeds(directory);
    std::set<std::string> options = optionsOf(headunit::HeadUnitOptions::usage());
    const std::set<std::string> simulator = optionsOf(boardsim::ProgramOptions::usage());
    options.insert(simulator.begin(), simulator.end());
    for (const std::string& option : options)
    {
        const std::string name = option.substr(2);
        seeds.write("option-" + name, commandLine({option}));
        seeds.write("option-" + name + "-number", commandLine({option, "20"}));
        seeds.write("option-" + name + "-percent", commandLine({option, "20%"}));
        seeds.write("option-" + name + "-path", commandLine({option, "/dev/ttyUSB1"}));
    }
    seeds.write("head-unit-tour",
                commandLine({"--script", "head_unit/demo/tour.script", "--rows", "8"}));
    seeds.write("head-unit-simulator",
                commandLine({"--library", "Music", "--trace", "-", "--seed", "7", "--drop", "5%",
                             "--corrupt", "2", "--delay", "40", "--reset-after", "30", "--timeout",
                             "60", "--board-sim", "build/bin/board-sim"}));
    seeds.write("head-unit-port", commandLine({"--port", "/dev/ttyUSB0", "--rows", "12"}));
    seeds.write("board-sim-device",
                commandLine({"--device", "/dev/ttyUSB1", "--library", "Music", "--seed", "3",
                             "--drop", "20%", "--exit-on-close"}));
}

/** The index in libraryEndings of an ending. */
uint8_t endingIndex(const char* ending)
{
    for (std::size_t i = 0; i < qvfuzz::libraryEndingCount; ++i)
        if (std::strcmp(qvfuzz::libraryEndings[i], ending) == 0)
            return static_cast<uint8_t>(i);
    return static_cast<uint8_t>(qvfuzz::libraryEndingCount - 1);
}

uint8_t endingFor(boardsim::MediaType type)
{
    switch (type)
    {
    case boardsim::MediaType::mp3Audio:
        return endingIndex(".mp3");
    case boardsim::MediaType::aacAudio:
        return endingIndex(".m4a");
    case boardsim::MediaType::pcmAudio:
        return endingIndex(".flac");
    case boardsim::MediaType::video:
        return endingIndex(".mp4");
    case boardsim::MediaType::other:
        break;
    }
    return endingIndex(".txt");
}

void step(ScriptWriter& out, qvfuzz::LibraryOp op)
{
    out.byte(static_cast<uint8_t>(op));
}

/** A library entry as steps: a folder with what it holds, or a file. */
void writeLibraryEntry(ScriptWriter& out, const boardsim::LibraryEntry& entry)
{
    const std::string name = boardsim::TextCodec::toUtf8(entry.name).substr(0, 200);
    if (!entry.isFolder)
    {
        step(out, qvfuzz::LibraryOp::file);
        qvfuzz::writeLibraryName(out, name, endingFor(entry.type));
        out.word(static_cast<uint16_t>(entry.durationSeconds));
        return;
    }
    step(out, qvfuzz::LibraryOp::folder);
    qvfuzz::writeLibraryName(out, name, endingIndex(""));
    for (const boardsim::LibraryEntry& child : entry.children)
        writeLibraryEntry(out, child);
    step(out, qvfuzz::LibraryOp::up);
}

std::size_t entryCount(const boardsim::LibraryEntry& entry)
{
    std::size_t count = 1;
    for (const boardsim::LibraryEntry& child : entry.children)
        count += entryCount(child);
    return count;
}

/** The sample library's top folders, a hundred entries or so in each seed (the bound of a
    script is more), and a seed with the kinds of entry the reader leaves out. */
void writeLibrarySeeds(const std::string& directory)
{
    constexpr std::size_t entriesPerSeed = 100;
    const qvfuzz::SeedWriter seeds(directory);
    const boardsim::LibraryEntry library = boardsim::SampleLibrary::build();
    const auto start = [](const std::string& name)
    {
        ScriptWriter out;
        qvfuzz::writeLibraryName(out, name, endingIndex(""));
        out.byte(0); // the path as it is
        return out;
    };
    ScriptWriter out = start("iPod");
    std::size_t entries = 0;
    int part = 0;
    for (const boardsim::LibraryEntry& child : library.children)
    {
        const std::size_t count = entryCount(child);
        if (entries > 0 && entries + count > entriesPerSeed)
        {
            seeds.write("sample-library-" + std::to_string(++part), out.data());
            out = start("iPod " + std::to_string(part));
            entries = 0;
        }
        writeLibraryEntry(out, child);
        entries += count;
    }
    seeds.write("sample-library-" + std::to_string(++part), out.data());

    // Each entry: its step, name, ending and what the step reads after the name
    // (a file's size, a link's target; a pipe reads nothing).
    struct OddEntry
    {
        qvfuzz::LibraryOp op;
        const char* name;
        const char* ending;
        uint16_t argument;
    };
    const OddEntry oddEntries[] = {
        {qvfuzz::LibraryOp::file, ".hidden", ".mp3", 10},
        {qvfuzz::LibraryOp::file, "Cover", ".jpg", 100},
        {qvfuzz::LibraryOp::file, "Loud", ".MP3", 0},
        {qvfuzz::LibraryOp::fileLink, "Loud again", ".mp3", 0},
        {qvfuzz::LibraryOp::folderLink, "Loop", "", 2},
        {qvfuzz::LibraryOp::fifo, "Pipe", ".wav", 0},
    };
    ScriptWriter odd = start("Music");
    for (const OddEntry& entry : oddEntries)
    {
        step(odd, entry.op);
        qvfuzz::writeLibraryName(odd, entry.name, endingIndex(entry.ending));
        if (entry.op == qvfuzz::LibraryOp::file)
            odd.word(entry.argument);
        else if (entry.op != qvfuzz::LibraryOp::fifo)
            odd.byte(static_cast<uint8_t>(entry.argument));
    }
    seeds.write("left-out-entries", odd.data());
}

LRESULT quietWindow(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

} // namespace

/** Traces of the line: each answer of the board on a frame line of its own, and one trace of
    every kind of line (a start line, the host's calls and packets, the answers, damaged bytes,
    a resync). */
void writeTraceSeeds(const std::string& directory, const boardsim::ContentTree& tree)
{
    qvfuzz::SeedWriter writer(directory);
    std::string all = "# a trace of every kind of line\n";
    uint64_t time = 0;
    const auto line = [&time](qvtrace::TraceLine traced)
    {
        traced.timeUs = time += 1250;
        return qvtrace::formatLine(linetools::annotate(traced)) + "\n";
    };
    all += line(qvtrace::TraceLine::startLine(0, 1738332187123ull, false, "a recording begins"));
    all += line(qvtrace::TraceLine::countLine(0, qvtrace::LineKind::ticks, 8638050));
    all += line(qvtrace::TraceLine::textLine(0, qvtrace::LineKind::call, "QV_SetListInfo(8, 1)"));
    all += line(qvtrace::TraceLine::textLine(0, qvtrace::LineKind::note, "connect COM5: open"));
    const Bytes skip = boardsim::encodeFrame(boardsim::makePacket(1, {0x03, 0x06, 0x03, 0x00}));
    all += line(qvtrace::TraceLine::frameLine(0, qvtrace::Direction::hostToBoard, skip.data(),
                                              skip.size()));
    for (const Bytes& frame : answerFrames(tree))
    {
        const std::string one = line(qvtrace::TraceLine::frameLine(
            0, qvtrace::Direction::boardToHost, frame.data(), frame.size()));
        writer.write("answer-" + std::to_string(writer.written()), Bytes(one.begin(), one.end()));
        all += one;
    }
    const Bytes noise = {0x11, 0xA0, 0x50, 0x00, 0x82, 0xFF};
    all += line(qvtrace::TraceLine::damagedLine(0, qvtrace::Direction::boardToHost, noise.data(),
                                                noise.size(), "noise, bad length byte"));
    all += line(qvtrace::TraceLine::resyncLine(0, qvtrace::Direction::boardToHost, "in step"));
    all += line(qvtrace::TraceLine::countLine(0, qvtrace::LineKind::lost, 3, "events dropped"));
    writer.write("every-kind", Bytes(all.begin(), all.end()));
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const boardsim::ContentTree tree(boardsim::SampleLibrary::build());
    writeFramingSeeds(root + "/framing", tree);
    writeBrowseSeeds(root + "/browse", tree);
    writeTraceSeeds(root + "/trace", tree);
    writeScriptSeeds(root + "/script");
    writeCommandLineSeeds(root + "/command_line");
    writeLibrarySeeds(root + "/library");

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    qvwin::setSleepHook([](DWORD) {});
    qvtest::TestDataLayer dataLayer;
    HWND window = QvCreateMessageWindow(&quietWindow, nullptr);
    writeSessionSeeds(root + "/session", dataLayer, window);
    DestroyWindow(window);
    // Notifications posted to the window are dropped with it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    qvwin::setSleepHook({});
    return 0;
}
