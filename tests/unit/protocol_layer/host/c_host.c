/* A head unit's host written in C: nothing but the public headers and the
   Windows calls. It loads the layer by name, as an integrator's host does,
   and reaches every export through the header's pointer types. */
#include "c_host.h"

#include "qvtest/layer_exports.h"

#include <stdio.h>
#include <string.h>

/** The library and its exports, each in its header type. */
static HMODULE module;
/* cHostLoad fills this table and cHostUnload clears it. The checks below call through its pointers
   without testing them for null, so they may run only between a cHostLoad that returned 0 and the
   cHostUnload that follows. */
static QvTestLayerExports api;

/** A generic function pointer, through which each export's address passes
    on its way to the header's type. */
typedef void (*AnyFunction)(void);

/* Needs module to be loaded already. A name that isn't found is counted rather than ending the
   load, so one run tells how many exports are absent. */
static AnyFunction lookUp(const char* name, int* missing)
{
    AnyFunction function = (AnyFunction)GetProcAddress(module, name);
    if (function == NULL)
        ++*missing;
    return function;
}

/* One name gives the field, the pointer type and the exported string: QV_LOOK_UP(DacMute) becomes
   api.DacMute = (QV_DacMute_Fn)lookUp("QV_DacMute", &missing). The function using it must have an
   int named missing. */
#define QV_LOOK_UP(name) api.name = (QV_##name##_Fn)lookUp("QV_" #name, &missing)

/* Returns -1 when the library itself can't be loaded, otherwise the number of exports not found.
   In that second case the library stays loaded, so cHostUnload is still due. */
int cHostLoad(void)
{
    int missing = 0;
    module = LoadLibraryW(TEXT("QV_Media_ProtocolLayer.dll"));
    if (module == NULL)
        return -1;
    QV_LOOK_UP(ActiveDevice);
    QV_LOOK_UP(ChangeBaud);
    QV_LOOK_UP(CloseSerial);
    QV_LOOK_UP(ConnectDevice);
    QV_LOOK_UP(DacMute);
    QV_LOOK_UP(DisconnectDevice);
    QV_LOOK_UP(GetCaption);
    QV_LOOK_UP(GetListData);
    QV_LOOK_UP(IfInDiscSrc);
    QV_LOOK_UP(OpenSerial);
    QV_LOOK_UP(OperateCommand);
    QV_LOOK_UP(ReceiveDataFromUart);
    QV_LOOK_UP(ScanOrClearDeviceData);
    QV_LOOK_UP(SendToInforbar);
    QV_LOOK_UP(Send_X_Y_To_Mpeg);
    QV_LOOK_UP(SetApplicationInfor);
    QV_LOOK_UP(SetDeviceType);
    QV_LOOK_UP(SetKey_Nothing);
    QV_LOOK_UP(SetListInfo);
    QV_LOOK_UP(SetOSDHModule);
    QV_LOOK_UP(SetUpdateStartID);
    QV_LOOK_UP(SetViewHandAndRECT);
    QV_LOOK_UP(ShowOrHideVideo);
    QV_LOOK_UP(iPodIdentify);
    return missing;
}

/* May follow a failed load or an earlier unload, since a null module is skipped. Clearing the
   table keeps no pointers into a library that may be gone. */
void cHostUnload(void)
{
    if (module != NULL)
        FreeLibrary(module);
    module = NULL;
    memset(&api, 0, sizeof api);
}

static void check(CHostReport* report, int holds, const char* what, int line)
{
    if (holds)
        return;
    /* The old count is compared, so only the step from 0 to 1 writes the text; later failures are
       counted but leave the first description in place. snprintf cuts a long condition to fit the
       field and still terminates it. */
    if (report->failures++ == 0)
        snprintf(report->first, sizeof report->first, "line %d: %s", line, what);
}

/* Uses the variable report of the calling function, and records the condition's own source text
   with the line of the check. */
#define CHECK(condition) check(report, (condition) != 0, #condition, __LINE__)

/** Whether a wide text equals an ASCII one. */
static int sameText(const WCHAR* text, const char* expected)
{
    size_t i = 0;
    /* A text shorter than expected differs at its terminator, so the loop returns there and
       doesn't read past its end. */
    for (; expected[i] != '\0'; ++i)
        if (text[i] != (WCHAR)expected[i])
            return 0;
    /* The expected text has ended, so the wide one must end here too: "03.01.067" is not equal to
       "03.01.06". */
    return text[i] == 0;
}

/* SetDeviceType(1) leaves the layer without a device, and the calls after it must keep it so.
   SetListInfo, SetApplicationInfor and OpenSerial are not called here. */
void cHostWithoutDevice(HWND window, CHostReport* report)
{
    WCHAR text[QV_CAPTION_BUFFER_LENGTH];
    WCHAR* buffer = text;
    /* 77 here and 5 in count are marks: a call that should write nothing must leave them as they
       are. */
    int number = 77;
    int count = 5;
    ListEntry rows[2];

    CHECK(api.SetDeviceType(1) == 0);
    CHECK(api.ConnectDevice() == 1);
    CHECK(api.ActiveDevice(1, 1) == 0);
    CHECK(api.ChangeBaud(57600) == 0);
    CHECK(api.CloseSerial() == 0);
    CHECK(api.DacMute(1) == 0);
    CHECK(api.DisconnectDevice() == 0);
    /* The buffer is uninitialised, so it needs a mark of its own before GetCaption is shown to
       leave it alone. */
    text[0] = 'x';
    api.GetCaption(QV_CAPTION_VERSION, &buffer, &number);
    CHECK(text[0] == 'x' && number == 77);
    CHECK(api.GetListData(&count, rows) == -1 && count == 5);
    CHECK(api.IfInDiscSrc(1) == 0);
    CHECK(api.OperateCommand(QV_CMD_GET_PLAY_TIME, 0) == 1);
    CHECK(api.ReceiveDataFromUart(1, 17) == 0);
    CHECK(api.ScanOrClearDeviceData(1, 2) == 0);
    CHECK(api.SendToInforbar(1) == 1);
    CHECK(api.Send_X_Y_To_Mpeg(400, 240, 1) == 0);
    CHECK(api.SetKey_Nothing() == 0);
    CHECK(api.SetOSDHModule(1) == 0);
    CHECK(api.SetUpdateStartID(1, 1) == 0);
    api.SetViewHandAndRECT(window, 0, 0, 800, 480);
    CHECK(api.ShowOrHideVideo(1, 1) == 0);
    CHECK(api.iPodIdentify() == 0);
    /* Asked again at the end, because one of the calls above could have made a device as a side
       effect. */
    CHECK(api.ConnectDevice() == 1);
}

/** A play-time report of the board: status value 16 and 3725 seconds
    (bytes 7-10 and 11-14), then the two bytes behind every received packet. */
static const uint8_t playTimeReport[] = {0xA0, 0x50, 0x00, 0x82, 0x0C, 0x61, 0x00, 0x10, 0x00,
                                         0x00, 0x00, 0x8D, 0x0E, 0x00, 0x00, 0x00, 0x00};

/* Runs from making the device to removing it, and the order matters: the reads need the device,
   and the play time can be read only after the packet has been handed over. The steps share one
   device, so an early failure can bring later ones with it; the report keeps the first. */
void cHostSession(const CHostServices* services, CHostReport* report)
{
    WCHAR text[QV_CAPTION_BUFFER_LENGTH];
    WCHAR* buffer = text;
    int number = 0;
    /* Starts at -1 so that the 0 expected below must have been written by GetListData. */
    int count = -1;
    ListEntry rows[8];
    int handle = 0;
    const int reportLength = (int)sizeof playTimeReport;

    /* Start-up. */
    CHECK(api.SetDeviceType(0) != 0);
    CHECK(api.ConnectDevice() == 0);
    CHECK(api.SetListInfo(8, 1) == 0);
    api.SetApplicationInfor(services->window, services->dataMessage, services->notifyMessage, 0);
    CHECK(api.ActiveDevice(1, 1) == 0);
    CHECK(api.OperateCommand(QV_CMD_START_SOURCE, 0) == 0);
    CHECK(api.IfInDiscSrc(1) == 0);
    CHECK(api.SendToInforbar(1) == 0);

    /* What a host reads. */
    api.GetCaption(QV_CAPTION_VERSION, &buffer, NULL);
    CHECK(sameText(text, "03.01.06"));
    api.GetCaption(QV_CAPTION_PLAYING_TITLE, &buffer, &number);
    /* The buffer still holds the version from the call before, so an empty first character shows
       that the title was written as an empty text. */
    CHECK(text[0] == 0 && number == (int)QV_NO_NUMBER);
    CHECK(api.GetListData(&count, rows) == 0 && count == 0);
    CHECK(api.OperateCommand(QV_CMD_IS_FIRST_PAGE, 0) == 0);

    /* A packet from the board. */
    handle = services->queuePacket(services->context, playTimeReport, reportLength);
    CHECK(api.ReceiveDataFromUart(handle, reportLength) == 0);
    /* Bytes 11-14 are 8D 0E 00 00, lowest byte first: 0x0E8D is 14 * 256 + 141 = 3725. */
    CHECK(api.OperateCommand(QV_CMD_GET_PLAY_TIME, 0) == 3725);
    CHECK(api.OperateCommand(QV_CMD_GET_STATUS_VALUE_A, 0) == 16);

    /* The other exports, once each. */
    CHECK(api.DacMute(1) == 0);
    CHECK(api.Send_X_Y_To_Mpeg(400, 240, 1) == 0);
    CHECK(api.ScanOrClearDeviceData(1, 2) == 0);
    CHECK(api.SetOSDHModule(1) == 0);
    CHECK(api.ShowOrHideVideo(1, 1) == 0);
    CHECK(api.iPodIdentify() == 0);
    CHECK(api.SetKey_Nothing() == 0);
    /* With a device the result is 1, where cHostWithoutDevice expects 0. */
    CHECK(api.SetUpdateStartID(1, 1) == 1);
    api.SetViewHandAndRECT(services->window, 0, 0, 800, 480);
    CHECK(api.ChangeBaud(57600) == 0);
    /* This is the second port opened in the session; the C++ test expects COM5: before it. */
    CHECK(api.OpenSerial(TEXT("COM7:")) == 0);
    CHECK(api.CloseSerial() == 0);

    /* Shut-down. */
    CHECK(api.IfInDiscSrc(0) == 0);
    CHECK(api.ActiveDevice(1, 0) == 0);
    CHECK(api.DisconnectDevice() != 0);
    /* A result of 1 shows the device is gone, as in cHostWithoutDevice. */
    CHECK(api.ConnectDevice() == 1);
}

#if defined(_WIN32) && defined(__i386__)

/* Calls function with count int arguments as a __cdecl caller does: pushes
   them last first, calls, removes them again; returns by how many bytes the
   stack pointer then differs from where it was (0 when the callee left its
   arguments to the caller, as a __cdecl function does). */
int cHostStackDrift(AnyFunction function, const int* arguments, int count);
/* %esi keeps the stack pointer from before the pushes, and the callee must preserve it. %ecx may
   be changed by the call, so count is read again. The drift is %esp + 4 * count - %esi. With two
   arguments and a start of S, a __cdecl callee returns at S - 8, giving 0, and a __stdcall one at
   S, giving 8. Restoring %esp from %esi before the pops lets the caller go on whatever the drift
   was. */
__asm__(".text\n"
        ".globl _cHostStackDrift\n"
        "_cHostStackDrift:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl %esp, %esi\n"
        "    movl 16(%ebp), %ecx\n"
        "    movl 12(%ebp), %edx\n"
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    decl %ecx\n"
        "    pushl (%edx,%ecx,4)\n"
        "    jmp 1b\n"
        "2:  call *8(%ebp)\n"
        "    movl 16(%ebp), %ecx\n"
        "    leal (%esp,%ecx,4), %eax\n"
        "    subl %esi, %eax\n"
        "    movl %esi, %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");

static int __stdcall stdcallProbe(int a, int b)
{
    return a + b;
}

int cHostCanCheckStack(void)
{
    return 1;
}

/** The drift of one export called with its arguments. */
#define DRIFT(name, ...)                                                                           \
    do                                                                                             \
    {                                                                                              \
        const int arguments[] = {__VA_ARGS__};                                                     \
        const int drift = cHostStackDrift((AnyFunction)api.name, arguments,                        \
                                          (int)(sizeof arguments / sizeof arguments[0]));          \
        check(report, drift == 0, "QV_" #name " leaves the stack where it was", __LINE__);         \
    } while (0)
/* Separate from DRIFT because C has no empty initialiser for an array of unknown size. With a
   count of 0 the null argument pointer is not read. */
#define DRIFT0(name)                                                                               \
    check(report, cHostStackDrift((AnyFunction)api.name, NULL, 0) == 0,                            \
          "QV_" #name " leaves the stack where it was", __LINE__)

void cHostStackStaysBalanced(HWND window, CHostReport* report)
{
    WCHAR text[QV_CAPTION_BUFFER_LENGTH];
    WCHAR* buffer = text;
    int number = 0;
    int count = 0;
    ListEntry rows[8];
    const int probe[] = {1, 2};
    /* Pointers pass as int arguments here without loss, since this branch is built for 32-bit
       only. */
    const int window32 = (int)(intptr_t)window;

    /* The check itself: a __stdcall function removes its own 8 bytes. */
    check(report, cHostStackDrift((AnyFunction)stdcallProbe, probe, 2) == 8,
          "a __stdcall function shows its drift", __LINE__);

    /* The calls follow the session's order, so the exports after this one run with a device. Their
       results are dropped; only the stack is checked. */
    DRIFT(SetDeviceType, 0);
    DRIFT0(ConnectDevice);
    DRIFT(SetListInfo, 8, 1);
    DRIFT(SetApplicationInfor, window32, WM_USER + 1, WM_USER + 2, 0);
    DRIFT(ActiveDevice, 1, 1);
    DRIFT(OperateCommand, QV_CMD_START_SOURCE, 0);
    DRIFT(IfInDiscSrc, 1);
    DRIFT(SendToInforbar, 1);
    DRIFT(GetCaption, QV_CAPTION_PLAYING_TITLE, (int)(intptr_t)&buffer, (int)(intptr_t)&number);
    DRIFT(GetListData, (int)(intptr_t)&count, (int)(intptr_t)rows);
    /* No packet was queued under 99; the call is made for its stack effect alone. */
    DRIFT(ReceiveDataFromUart, 99, 17);
    DRIFT(DacMute, 1);
    DRIFT(Send_X_Y_To_Mpeg, 400, 240, 1);
    DRIFT(ScanOrClearDeviceData, 1, 2);
    DRIFT(SetOSDHModule, 1);
    DRIFT(ShowOrHideVideo, 1, 1);
    DRIFT0(iPodIdentify);
    DRIFT0(SetKey_Nothing);
    DRIFT(SetUpdateStartID, 1, 1);
    DRIFT(SetViewHandAndRECT, window32, 0, 0, 800, 480);
    DRIFT(ChangeBaud, 57600);
    DRIFT(OpenSerial, (int)(intptr_t)TEXT("COM7:"));
    DRIFT0(CloseSerial);
    DRIFT(ActiveDevice, 1, 0);
    DRIFT0(DisconnectDevice);
}

#else

int cHostCanCheckStack(void)
{
    return 0;
}

/* Does nothing and reports no failure, so a caller must ask cHostCanCheckStack first or it would
   take this for a pass. */
void cHostStackStaysBalanced(HWND window, CHostReport* report)
{
    (void)window;
    (void)report;
}

#endif
