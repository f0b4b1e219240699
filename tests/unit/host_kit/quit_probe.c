/* The host kit's loop ended by a quit, in a process of its own (after a quit the message
   thread takes no more messages): a host in C makes its window, posts to it, and the window
   procedure posts the quit. Exit status 0 when every step did what it should, else the
   number of the first step that did not. */
#include "qv_host_kit.h"

#include <stdio.h>

#define PROBE_MESSAGE (WM_USER + 1)

static int delivered;

static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)window;
    (void)wParam;
    (void)lParam;
    if (message == PROBE_MESSAGE)
    {
        ++delivered;
        QvHostPostQuit();
    }
    return 0;
}

static int fail(int step)
{
    fprintf(stderr, "quit_probe: step %d failed\n", step);
    return step;
}

int main(void)
{
    HWND window;
    if (QvHostRun() != QV_HOST_NOT_STARTED)
        return fail(1);
    if (QvHostStart() != QV_HOST_OK)
        return fail(2);
    window = QvCreateMessageWindow(procedure, NULL);
    if (window == NULL || !PostMessageW(window, PROBE_MESSAGE, 0, 0))
        return fail(3);
    if (QvHostRun() != QV_HOST_QUIT || delivered != 1)
        return fail(4);
    /* The loop has ended for good. */
    if (QvHostRunFor(60000) != QV_HOST_QUIT)
        return fail(5);
    DestroyWindow(window);
    if (QvHostStop() != QV_HOST_OK || QvHostStop() != QV_HOST_NOT_STARTED)
        return fail(6);
    printf("quit_probe: the loop ran until the quit, and not after it\n");
    return 0;
}
