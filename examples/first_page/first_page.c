/* first-page: a head unit's media host in plain C, against the installed SDK alone.

   It starts the protocol layer as a head unit does, waits until the iPod has described its
   library, shows the first page of the library's top folder and shuts the layer down again.
   On the way it takes the host services the layer calls: the info bar and the settings the
   layer writes (the iPod's name among them).

   The board is on COM5:, where the layer opens it. On Linux the data layer finds the device
   for COM5: in QV_SERIAL_COM5 (such as the board simulator's pseudo-terminal); on Windows it
   is the system's COM5.

   usage: first-page [--verbose]
   --verbose also prints every notification of the layer's, as it comes.
   Exit status: 0 when the page was shown, 1 when it did not come within 30 seconds, 2 for a
   mistake on the command line, 3 when the host cannot start. */
#include "qv_host_kit.h"

#include <stdio.h>
#include <string.h>

/* The two messages the host window receives: the data layer's "a packet arrived" and the
   layer's notifications. */
#define DATA_MESSAGE (WM_USER + 1)
#define NOTIFY_MESSAGE (WM_USER + 2)

/* The rows of the host list, which are also one page. */
#define PAGE_ROWS 8
/* The number of the iPod source, given to QV_ActiveDevice; the layer only keeps it. */
#define DEVICE_ID 1
/* How long the host waits for the page. */
#define PAGE_TIMEOUT_MS 30000

/* What the host knows. */
static struct
{
    int verbose;
    /* The first QV_NOTIFY_FOLDER_SHOWN: the iPod has described its library. */
    int libraryDescribed;
    /* The value of the last QV_NOTIFY_FOLDER_SHOWN: 1 when the folder shown is the top one. */
    int showingTop;
    /* 1 once the page has been shown. */
    int pageShown;
} host;

/* ---- Text -------------------------------------------------------------------------------- */

/* Writes a zero-terminated UTF-16 text as UTF-8. */
static void printText(const WCHAR* text)
{
    size_t i = 0;
    while (text[i] != 0)
    {
        unsigned long c = (unsigned long)(unsigned short)text[i++];
        if (c >= 0xD800 && c < 0xDC00 && text[i] >= 0xDC00 && text[i] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) +
                ((unsigned long)(unsigned short)text[i++] - 0xDC00);
        if (c < 0x80)
            putchar((int)c);
        else if (c < 0x800)
        {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
        else
        {
            putchar((int)(0xF0 | (c >> 18)));
            putchar((int)(0x80 | ((c >> 12) & 0x3F)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

/* ---- The host services: what the layer tells the host's info bar and settings ------------ */

static void QV_CALL infoBarValue(void* context, int kind, int value)
{
    (void)context;
    (void)value;
    if (kind == QV_INFO_BAR_SOURCE_STARTS)
        printf("info bar: the iPod source starts\n");
}

static void QV_CALL infoBarMedia(void* context, const QvHostMediaRecord* media)
{
    (void)context;
    /* Mask bit 1: the record carries the three texts of the track. */
    if ((media->changeMask & 1) == 0 || media->text1[0] == 0)
        return;
    printf("info bar: ");
    printText(media->text1);
    printf(" | ");
    printText(media->text2);
    printf(" | ");
    printText(media->text3);
    printf("\n");
}

static void QV_CALL textSetting(void* context, int settingId, const WCHAR* text)
{
    (void)context;
    if (settingId != QV_SETTING_REPORT_85_04)
        return;
    printf("the iPod's name: ");
    printText(text);
    printf("\n");
}

/* ---- The host window: packets, notifications ---------------------------------------------- */

/* Ends the wait: the host's own loop stops after this message. */
static void stopWaiting(void)
{
#ifdef _WIN32
    PostQuitMessage(0);
#else
    QvHostPostQuit();
#endif
}

static void showPage(void)
{
    ListEntry rows[PAGE_ROWS];
    int count = 0;
    int i;
    const int first = QV_OperateCommand(QV_CMD_GET_LIST_POSITION, 0);
    const int total = QV_OperateCommand(QV_CMD_GET_LIST_TOTAL, 0);
    QV_GetListData(&count, rows);
    /* QV_GetListData wrote count rows; the rest of the array is as it was. */
    printf("the top folder: %d items, rows %d to %d\n", total, first, first + count - 1);
    for (i = 0; i < count; ++i)
    {
        printf("%4u  %-6s  ", (unsigned)rows[i].position, rows[i].isFolder ? "folder" : "file");
        printText(rows[i].name);
        printf("\n");
    }
    host.pageShown = 1;
    stopWaiting();
}

static void onNotification(int code, LPARAM value)
{
    if (host.verbose)
        printf("notification %d, value %ld\n", code, (long)value);
    switch (code)
    {
    case QV_NOTIFY_IPOD_READY:
        /* The iPod is ready: ask for its library now, not at the next poll. */
        QV_OperateCommand(QV_CMD_POLL_RECORDS, 0);
        break;
    case QV_NOTIFY_FOLDER_SHOWN:
        host.showingTop = value == 1;
        if (!host.libraryDescribed)
        {
            /* The layer goes to the playing item's page first; the host wants the top. */
            host.libraryDescribed = 1;
            QV_OperateCommand(QV_CMD_ENTER_FOLDER, QV_ROOT_FOLDER);
        }
        break;
    case QV_NOTIFY_LIST_READY:
        if (host.pageShown || !host.libraryDescribed)
            break;
        if (host.showingTop && QV_OperateCommand(QV_CMD_GET_LIST_POSITION, 0) == 1)
            showPage();
        else
            /* The layer moved the list on its own (to the playing item's page, once it knows
               that item's folders): the host asks for the top again. */
            QV_OperateCommand(QV_CMD_ENTER_FOLDER, QV_ROOT_FOLDER);
        break;
    default:
        break;
    }
}

static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DATA_MESSAGE)
    {
        QV_ReceiveDataFromUart((int)wParam, (int)lParam);
        return 0;
    }
    if (message == NOTIFY_MESSAGE)
    {
        onNotification((int)wParam, lParam);
        return 0;
    }
#ifdef _WIN32
    if (message == WM_TIMER)
    {
        /* The wait is over. */
        KillTimer(window, wParam);
        stopWaiting();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
#else
    (void)window;
    return 0;
#endif
}

/* ---- The window and the loop, each system's way ------------------------------------------ */

#ifdef _WIN32

static HWND makeWindow(void)
{
    WNDCLASSEXW windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.lpszClassName = L"FirstPageHost";
    if (RegisterClassExW(&windowClass) == 0)
        return NULL;
    /* A message-only window: it is never shown. */
    return CreateWindowExW(0, L"FirstPageHost", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                           GetModuleHandleW(NULL), NULL);
}

/* The host's own loop; the layer's timers and notifications are messages of this thread. */
static void waitForPage(HWND window)
{
    MSG message;
    SetTimer(window, 1, PAGE_TIMEOUT_MS, NULL);
    while (GetMessageW(&message, NULL, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

#else

static HWND makeWindow(void)
{
    return QvCreateMessageWindow(windowProcedure, NULL);
}

/* The kit's loop, until the page has been shown or the time is up. */
static void waitForPage(HWND window)
{
    (void)window;
    QvHostRunFor(PAGE_TIMEOUT_MS);
}

#endif

int main(int argc, char** argv)
{
    static const QvHostServices services = {NULL, infoBarValue, infoBarMedia, NULL,
                                            NULL, textSetting,  NULL};
    HWND window;

    if (argc == 2 && strcmp(argv[1], "--verbose") == 0)
        host.verbose = 1;
    else if (argc != 1)
    {
        fprintf(stderr, "usage: first-page [--verbose]\n");
        return 2;
    }
    printf("first-page: the media stack %s (headers %s)\n", QV_MEDIA_VERSION_STRING,
           QvHostVersion() == QV_MEDIA_VERSION ? "and libraries agree" : "differ from libraries");

    /* The message thread: this one. Then the host's window and services. */
    if (QvHostStart() != QV_HOST_OK)
    {
        fprintf(stderr, "first-page: cannot make this thread the message thread\n");
        return 3;
    }
    window = makeWindow();
    if (window == NULL)
    {
        fprintf(stderr, "first-page: cannot make the host window\n");
        QvHostStop();
        return 3;
    }
    QvHostSetServices(&services);

    /* Start-up, in the layer's order. */
    QV_SetDeviceType(0);
    QV_SetListInfo(PAGE_ROWS, 1);
    QV_SetApplicationInfor(window, DATA_MESSAGE, NOTIFY_MESSAGE, 0);
    QV_ActiveDevice(DEVICE_ID, 1);
    QV_OperateCommand(QV_CMD_START_SOURCE, 0);
    /* The host is in the source and wants the info bar's updates. */
    QV_IfInDiscSrc(1);
    QV_SendToInforbar(1);

    waitForPage(window);
    if (!host.pageShown)
        fprintf(stderr, "first-page: no page from the iPod within %d s\n", PAGE_TIMEOUT_MS / 1000);

    /* Shut-down, in the layer's order, then the window, the services and the thread. */
    QV_IfInDiscSrc(0);
    QV_ActiveDevice(DEVICE_ID, 0);
    QV_DisconnectDevice();
    DestroyWindow(window);
    QvHostSetServices(NULL);
    QvHostStop();
    fflush(stdout);
    return host.pageShown ? 0 : 1;
}
