/*
 * Shows the host in a curses terminal and turns keys into commands, all on the JUCE message
 * thread. A timer polls the keyboard from within the dispatch loop: timerCallback hands each key
 * to handleKey, which changes the view or passes a command to the host. It then draws once if the
 * redraw flag, the host's revision or the log's mark says that something changed. While the
 * terminal is open, standard error goes to /dev/null; closeTerminal puts it back. quit() ends the
 * loop and so lets run() return.
 */
#include "terminal_ui.h"

#include "display_width.h"
#include "terminal_layout.h"

#include <algorithm>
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

/** Ctrl-C: the terminal is raw, so it arrives as a key. */
constexpr int ctrlC = 3;
/** The escape key; with a short escape delay it comes alone. */
constexpr int escapeKey = 27;

// Terminals send different codes for the same key, so Enter and Backspace have several rows each.
// These bindings hold in the list view; the log view has its own in handleLogKey. Keep each key to
// one row, as the lookup takes the last match.
const KeyRow keys[] = {
    {KEY_UP, CommandId::cursorUp},
    {'k', CommandId::cursorUp},
    {KEY_DOWN, CommandId::cursorDown},
    {'j', CommandId::cursorDown},
    {'\n', CommandId::open},
    {'\r', CommandId::open},
    {KEY_ENTER, CommandId::open},
    {KEY_RIGHT, CommandId::open},
    {KEY_BACKSPACE, CommandId::parent},
    {127, CommandId::parent},
    {8, CommandId::parent},
    {KEY_LEFT, CommandId::parent},
    {escapeKey, CommandId::parent},
    {KEY_PPAGE, CommandId::pageUp},
    {KEY_NPAGE, CommandId::pageDown},
    {KEY_END, CommandId::lastPage},
    {'n', CommandId::next},
    {'p', CommandId::previous},
    {' ', CommandId::playPause},
    {'g', CommandId::showPlaying},
    {KEY_HOME, CommandId::home},
    {'h', CommandId::home},
    {'?', CommandId::help},
    {'l', CommandId::log},
    {'q', CommandId::quit},
    {ctrlC, CommandId::quit},
};

attr_t attributeOf(LineStyle style)
{
    switch (style)
    {
    case LineStyle::heading:
        return A_BOLD;
    case LineStyle::cursorRow:
        return A_REVERSE;
    case LineStyle::alert:
        return A_BOLD | A_REVERSE;
    case LineStyle::row:
    case LineStyle::text:
        break;
    }
    return A_NORMAL;
}

/** ncursesw draws names in any script only in a UTF-8 locale; take the user's, or C.UTF-8
    when the user's is not UTF-8. */
void useUtf8Locale()
{
    // Must run before initscr, because ncurses takes its character handling from the locale in
    // force.
    std::setlocale(LC_ALL, "");
    // Only the character type is replaced, so the user's other locale settings stay.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

TerminalUi::TerminalUi(MediaHost& host, NotificationLog& log, int maxRows)
    : host(host), log(log), maxRows(maxRows)
{
}

TerminalUi::~TerminalUi()
{
    // After a normal run() both calls find nothing left to do; they matter when run() was left
    // early, so that the shell gets a usable terminal back.
    stopTimer();
    closeTerminal();
}

int TerminalUi::run()
{
    // The order counts: initscr sets LINES, which fitRows reads, and the host learns its number of
    // rows before it starts.
    openTerminal();
    fitRows();
    host.start();
    draw();
    startTimer(pollMilliseconds);
    // Blocks until quit() stops the loop. The timer's callbacks, and so all key handling, happen
    // inside this call.
    juce::MessageManager::getInstance()->runDispatchLoop();
    stopTimer();
    closeTerminal();
    return 0;
}

void TerminalUi::openTerminal()
{
    useUtf8Locale();
    // The layer's debug output and other diagnostics would write over the screen.
    std::fflush(stderr);
    // Keeps a second descriptor of the real standard error for closeTerminal to restore.
    savedStandardError = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0)
    {
        dup2(nowhere, STDERR_FILENO);
        // Descriptor 2 now holds /dev/null open by itself, so the first descriptor is not needed
        // any more.
        close(nowhere);
    }
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    // getch now returns ERR at once when no key waits. Without it the loop in timerCallback would
    // block the message thread.
    nodelay(stdscr, TRUE);
    // Waits only 25 ms after an escape byte for the rest of a function key's sequence, so that Esc
    // alone acts promptly.
    set_escdelay(25);
    curs_set(0);
    terminalOpen = true;
}

void TerminalUi::closeTerminal()
{
    // Makes a second call harmless and keeps endwin from running without initscr.
    if (!terminalOpen)
        return;
    // Comes before standard error is restored, so later messages land on the normal screen and not
    // in the drawn one.
    endwin();
    terminalOpen = false;
    if (savedStandardError >= 0)
    {
        dup2(savedStandardError, STDERR_FILENO);
        close(savedStandardError);
        savedStandardError = -1;
    }
}

void TerminalUi::fitRows()
{
    // The smaller limit wins: with maxRows 8 and room for 20 rows, the host gets 8.
    host.setRows(std::min(maxRows, TerminalLayout::listRows(LINES, MediaHost::mostRows)));
}

void TerminalUi::timerCallback()
{
    // Takes all keys waiting, then draws at most once for them. The test of quitting keeps keys
    // typed after "q" from reaching a host that was shut down.
    for (int key = getch(); key != ERR && !quitting; key = getch())
        handleKey(key);
    if (quitting)
        return;
    if (redraw || host.revision() != drawnRevision || log.mark() != drawnLog)
        draw();
}

void TerminalUi::handleKey(int key)
{
    // Not a key press: ncurses reports a new window size this way, with LINES and COLS already
    // updated. Handled before the views, so a resize does not close the help.
    if (key == KEY_RESIZE)
    {
        fitRows();
        redraw = true;
        return;
    }
    // Stays null for a key without a row, which is no error yet: the help and log views take such
    // keys as well.
    const KeyRow* row = nullptr;
    for (const KeyRow& candidate : keys)
        if (candidate.key == key)
            row = &candidate;
    // Ctrl-C leaves from every view.
    if (key == ctrlC)
    {
        quit();
        return;
    }
    switch (view)
    {
    case View::help:
        // Any key takes the screen back, q and Esc among them.
        view = View::list;
        redraw = true;
        return;
    case View::log:
        handleLogKey(key);
        return;
    case View::list:
        break;
    }
    if (row == nullptr)
    {
        host.remark("? for help");
        return;
    }
    if (row->command == CommandId::quit)
    {
        quit();
        return;
    }
    if (row->command == CommandId::help || row->command == CommandId::log)
    {
        view = row->command == CommandId::help ? View::help : View::log;
        logScroll = 0;
        redraw = true;
        return;
    }
    host.perform(row->command);
}

void TerminalUi::handleLogKey(int key)
{
    // The log scrolls by its keys; q, Esc, l and the rest take the screen back.
    const int page = std::max(TerminalLayout::logRows(LINES) - 1, 1);
    // The furthest scroll that still fills the view: 50 entries in 20 rows give 30, and a log that
    // fits gives 0. A page moves 19 there, so one line stays in sight.
    const int most = std::max(static_cast<int>(log.size()) - TerminalLayout::logRows(LINES), 0);
    switch (key)
    {
    case KEY_UP:
    case 'k':
        logScroll += 1;
        break;
    case KEY_DOWN:
    case 'j':
        logScroll -= 1;
        break;
    case KEY_PPAGE:
        logScroll += page;
        break;
    case KEY_NPAGE:
        logScroll -= page;
        break;
    // logScroll counts back from the newest entry, so Home goes to the largest value and End to 0.
    case KEY_HOME:
        logScroll = most;
        break;
    case KEY_END:
        logScroll = 0;
        break;
    default:
        view = View::list;
        break;
    }
    // Page up from 25 with a limit of 30 would give 44 and is held at 30.
    logScroll = std::clamp(logScroll, 0, most);
    redraw = true;
}

void TerminalUi::quit()
{
    // Set first, as timerCallback tests it right after this returns and then neither handles a key
    // nor draws.
    quitting = true;
    stopTimer();
    host.shutDown();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

void TerminalUi::draw()
{
    redraw = false;
    // Both marks are taken before the contents are read, so a later change differs from them and
    // brings another draw.
    drawnRevision = host.revision();
    drawnLog = log.mark();
    // The last column stays free: a character there would move the cursor past the line.
    const int width = COLS - 1;
    std::vector<ScreenLine> lines;
    switch (view)
    {
    case View::list:
        lines = TerminalLayout::screenLines(
            host.screen(), log.timedEntries(logPaneFirst(), logPaneRows), width, LINES);
        break;
    case View::help:
        lines = TerminalLayout::helpLines(width, LINES);
        break;
    case View::log:
    {
        // The newest entries, or older ones as far as the view is scrolled.
        const std::size_t room = static_cast<std::size_t>(TerminalLayout::logRows(LINES));
        // With 50 entries, a scroll of 5 and 20 rows, end is 45 and first is 25, which shows
        // entries 25 to 44. The inner min keeps the unsigned subtraction from wrapping.
        const std::size_t end =
            log.size() - std::min(log.size(), static_cast<std::size_t>(logScroll));
        const std::size_t first = end > room ? end - room : 0;
        lines = TerminalLayout::logLines(log.timedEntries(first, end - first), width, LINES);
        break;
    }
    }
    // erase only blanks the window in memory, so refresh sends just the differences and the screen
    // does not flicker.
    erase();
    for (std::size_t y = 0; y < lines.size(); ++y)
        drawLine(static_cast<int>(y), lines[y], width);
    refresh();
}

void TerminalUi::drawLine(int y, const ScreenLine& line, int width)
{
    if (y < 0 || y >= LINES || width < 1)
        return;
    std::string text = DisplayWidth::fit(line.text, width);
    // Blanks carry the reversed colours to the full width, so the row shows as a bar. The padding
    // is counted in screen columns, not bytes, because one character may take several bytes or two
    // columns.
    if (line.style == LineStyle::cursorRow || line.style == LineStyle::alert)
        text.append(static_cast<std::size_t>(width - DisplayWidth::columns(text)), ' ');
    attrset(attributeOf(line.style));
    mvaddstr(y, 0, text.c_str());
    attrset(A_NORMAL);
}

} // namespace headunit
