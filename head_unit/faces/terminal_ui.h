#pragma once

// The head unit's terminal face (ncursesw): keys in, the screen out.

#include "media_host.h"
#include "notification_log.h"
#include "screen_layout.h"

#include "hxgui.h"

namespace headunit
{

/** The interactive face: the head unit's screen in a terminal (ncursesw). The JUCE message
    loop runs on the main thread; a timer on it reads the keys, carries out their commands
    and redraws the screen when something has changed. The list gets the rows the terminal
    has room for (at most maxRows and one request of the layer), also after the terminal is
    resized, and the lines a taller terminal has left show the texts, the info bar and the
    newest log entries; ? shows the keys and l the whole log, which scrolls. */
class TerminalUi : private juce::Timer
{
public:
    /** A face for host; log supplies the notification log; the list shows at most maxRows
        rows. */
    TerminalUi(MediaHost& host, NotificationLog& log, int maxRows);

    /** Leaves the terminal as it was. */
    ~TerminalUi() override;

    TerminalUi(const TerminalUi&) = delete;
    TerminalUi& operator=(const TerminalUi&) = delete;

    /** Takes over the terminal, starts the host and runs the message loop until q has shut
        the host down. Returns the program's exit code. */
    int run();

    /** How often the keys are read, in milliseconds. */
    static constexpr int pollMilliseconds = 30;

private:
    enum class View
    {
        list,
        help,
        log,
    };

    void timerCallback() override;
    void handleKey(int key);
    void handleLogKey(int key);
    /** The first of the log's newest entries that the list screen's log pane can show. */
    std::size_t logPaneFirst() const
    {
        return log.size() > logPaneRows ? log.size() - logPaneRows : 0;
    }
    void fitRows();
    void quit();
    void draw();
    void drawLine(int y, const ScreenLine& line, int width);
    void openTerminal();
    void closeTerminal();

    MediaHost& host;
    NotificationLog& log;
    int maxRows;
    View view = View::list;
    bool terminalOpen = false;
    bool quitting = false;
    bool redraw = true;
    uint64_t drawnRevision = ~uint64_t{0};
    uint64_t drawnLog = ~uint64_t{0};
    int savedStandardError = -1;
    /** The log view's distance from its newest entry, in entries. */
    int logScroll = 0;
    /** The most log entries the list screen shows in its spare lines. */
    static constexpr std::size_t logPaneRows = 40;
};

} // namespace headunit
