/*
 * Shows the head unit in a curses terminal and turns keys into host commands, all from a JUCE
 * timer on the message loop. run() opens the terminal, starts the host, draws once and then stays
 * in the dispatch loop. Each tick reads the waiting keys and redraws only when the host's revision
 * or the log's mark differs from the one last drawn. quit() shuts the host down and stops the
 * loop, after which run() gives the terminal back.
 */
#include "terminal_ui.h"

#include "display_width.h"

#include <clocale>
#include <cstring>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

namespace headunit
{

namespace
{

/** A key and the command it gives. */
struct KeyRow
{
    int key;
    CommandId command;
};

// Terminals send different codes for the same key, so Enter and Backspace have several rows. A key
// without a row is ignored.
const KeyRow kKeys[] = {
    {KEY_UP, CommandId::CursorUp},
    {KEY_DOWN, CommandId::CursorDown},
    {'\n', CommandId::Open},
    {'\r', CommandId::Open},
    {KEY_ENTER, CommandId::Open},
    {KEY_BACKSPACE, CommandId::Parent},
    {127, CommandId::Parent},
    {8, CommandId::Parent},
    {KEY_PPAGE, CommandId::PageUp},
    {KEY_NPAGE, CommandId::PageDown},
    {'n', CommandId::Next},
    {'p', CommandId::Previous},
    {' ', CommandId::PlayPause},
    {'g', CommandId::ShowPlaying},
    {'q', CommandId::Quit},
    {3, CommandId::Quit}, // Ctrl-C: the terminal is raw, so it arrives as a key
};

const char* const kHelp = "Up/Down move  Enter open/play  Backspace parent  PgUp/PgDn page  "
                          "n/p skip  Space play/pause  g playing  q quit";

attr_t attributeOf(LineStyle style)
{
    switch (style)
    {
    case LineStyle::Heading:
    case LineStyle::HighlightedRow:
        return A_BOLD;
    case LineStyle::CursorRow:
        return A_REVERSE;
    case LineStyle::Row:
    case LineStyle::Text:
        break;
    }
    return A_NORMAL;
}

/** ncursesw draws names in any script only in a UTF-8 locale; take the user's, or C.UTF-8
    when the user's is not UTF-8. */
void useUtf8Locale()
{
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

TerminalUi::TerminalUi(MediaHost& host, NotificationLog& log) : host(host), log(log) {}

// After a normal run() both calls find nothing left to do; they matter when run() is left by an
// exception.
TerminalUi::~TerminalUi()
{
    stopTimer();
    closeTerminal();
}

int TerminalUi::run()
{
    openTerminal();
    host.start();
    draw();
    startTimer(kPollMilliseconds);
    juce::MessageManager::getInstance()->runDispatchLoop();
    stopTimer();
    closeTerminal();
    return 0;
}

void TerminalUi::openTerminal()
{
    // Must come before initscr(), which takes the character encoding from the locale in force.
    useUtf8Locale();
    // The layer's debug output and other diagnostics would write over the screen.
    std::fflush(stderr);
    // Keeps the real standard error, so that closeTerminal() can put it back.
    savedStandardError = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0)
    {
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
    }
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    // getch() then returns ERR at once when no key waits; otherwise the timer callback would block
    // the message loop.
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    terminalOpen = true;
}

void TerminalUi::closeTerminal()
{
    if (!terminalOpen)
        return;
    // The screen is given up before standard error returns, so later diagnostics do not land on
    // it.
    endwin();
    terminalOpen = false;
    if (savedStandardError >= 0)
    {
        dup2(savedStandardError, STDERR_FILENO);
        close(savedStandardError);
        savedStandardError = -1;
    }
}

void TerminalUi::timerCallback()
{
    for (int key = getch(); key != ERR && !quitting; key = getch())
        handleKey(key);
    if (quitting)
        return;
    if (host.revision() != drawnRevision || log.mark() != drawnLog)
        draw();
}

void TerminalUi::handleKey(int key)
{
    if (key == KEY_RESIZE)
    {
        // Makes the comparison in timerCallback() fail, so the screen is redrawn at its new size
        // in the same tick.
        drawnRevision = ~uint64_t{0};
        return;
    }
    for (const KeyRow& row : kKeys)
    {
        if (row.key != key)
            continue;
        if (row.command == CommandId::Quit)
            quit();
        else
            host.perform(row.command);
        return;
    }
}

void TerminalUi::quit()
{
    // Set first: it ends the key loop in timerCallback(), and keeps that tick from drawing a host
    // already shut down.
    quitting = true;
    stopTimer();
    host.shutDown();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

void TerminalUi::draw()
{
    // Both marks are taken before the content is read, so a change during drawing still causes a
    // redraw at the next tick.
    drawnRevision = host.revision();
    drawnLog = log.mark();
    const ScreenModel screen = host.screen();

    erase();
    drawLine(0, ScreenLine{"QV head unit - iPod source: " + screen.status, LineStyle::CursorRow});
    int y = 2;
    drawLines(y, ScreenLayout::listLines(screen.list));
    // Advances by the host's row count, not by the lines drawn, so the parts below keep their
    // place when the list is short.
    y += host.rows() + 2;
    y = drawLines(y, ScreenLayout::playingLines(screen.playing)) + 1;
    y = drawLines(y, ScreenLayout::infoBarLines(screen.infoBar)) + 1;
    drawLine(y++, ScreenLine{"Notifications:", LineStyle::Heading});
    const int logLines = LINES - 1 - y;
    if (logLines > 0)
    {
        std::vector<ScreenLine> entries;
        for (const std::string& entry : log.lastEntries(static_cast<std::size_t>(logLines)))
            entries.push_back(ScreenLine{"  " + DisplayWidth::printable(entry), LineStyle::Text});
        drawLines(y, entries);
    }
    drawLine(LINES - 1, ScreenLine{kHelp, LineStyle::Heading});
    refresh();
}

int TerminalUi::drawLines(int y, const std::vector<ScreenLine>& lines)
{
    for (const ScreenLine& line : lines)
        drawLine(y++, line);
    return y;
}

void TerminalUi::drawLine(int y, const ScreenLine& line)
{
    // Rows below the screen are dropped here, so draw() can count y on without checking the
    // height.
    if (y < 0 || y >= LINES || COLS < 2)
        return;
    const int width = COLS - 1;
    std::string text = DisplayWidth::fit(line.text, width);
    // Pads the cursor row so that the reverse video spans it: at 80 columns, a text 30 columns
    // wide gets 49 blanks. Display columns count, not bytes, and fit() must return no more than
    // width of them.
    if (line.style == LineStyle::CursorRow)
        text.append(static_cast<std::size_t>(width - DisplayWidth::columns(text)), ' ');
    attrset(attributeOf(line.style));
    mvaddstr(y, 0, text.c_str());
    attrset(A_NORMAL);
}

} // namespace headunit
