/* QvHostKit: what a host written in C needs beside the protocol layer's 24
   exports, with no C++ and no compiler-specific name: the JUCE message thread
   that the layer's timers and notifications run on, and the host services
   (info bar, settings, service messages) as a table of C functions. Plain C
   and C++.

   The message thread. QvHostStart makes the calling thread the message
   thread; every call into the layer is made on it from then on.
   - Linux: the kit runs the loop (QvHostRun until QvHostPostQuit, or
     QvHostRunFor in slices). Windows are message-only windows made by
     QvCreateMessageWindow (qv_windows.h).
   - Windows: the host may run the kit's loop too, or its own Win32 loop
     (GetMessage, TranslateMessage, DispatchMessage) on the thread that called
     QvHostStart: the layer's timers and notifications arrive as window
     messages of that thread. The host's window is its own (CreateWindowExW),
     or one made by QvCreateMessageWindow, which this library provides there.

   The end of a session, in this order: the layer's shut-down
   (QV_IfInDiscSrc(0), QV_ActiveDevice(id, 0), QV_DisconnectDevice), the
   window destroyed, QvHostSetServices(NULL), QvHostStop. A quit posted with
   QvHostPostQuit ends the message thread for good: the loop returns at once
   from then on, and no message is delivered any more. */
#ifndef QV_HOST_KIT_H
#define QV_HOST_KIT_H

#include "qv_media_protocol_layer.h"
/* QvCreateMessageWindow and the Windows calls of a host (on Windows: the system's). */
#include "qv_windows.h"

#include <stdint.h>

#ifdef _WIN32
/* The module definition file QvHostKit.def names the DLL's exports. */
#define QV_HOST_API QV_EXTERN_C
#else
#define QV_HOST_API QV_EXTERN_C __attribute__((visibility("default")))
#endif

/** Results of the kit's calls. */
enum QvHostResult
{
    /** Done; for QvHostRunFor: the time has passed and the loop may run on. */
    QV_HOST_OK = 0,
    /** The loop has ended: QvHostPostQuit was called. */
    QV_HOST_QUIT = 1,
    /** The calling thread has not called QvHostStart (or has stopped). */
    QV_HOST_NOT_STARTED = 2,
    /** Another thread is the message thread. */
    QV_HOST_OTHER_THREAD = 3,
    /** No device has registered for the host's setup data: QV_SetApplicationInfor has not
        run, or the device is gone (QV_DisconnectDevice). */
    QV_HOST_NO_DEVICE = 4,
    /** The work could not be done for want of memory; nothing changed. */
    QV_HOST_FAILED = 5
};

/** The release's version, QV_MEDIA_VERSION of the headers the kit was built
    with: a host may compare it with its own QV_MEDIA_VERSION. */
QV_HOST_API int QV_CALL QvHostVersion(void);

/** Makes the calling thread the message thread, with a JUCE MessageManager
    on it. A thread that has started already counts one more start (each
    wants its QvHostStop). Result QV_HOST_OK, QV_HOST_OTHER_THREAD while
    another thread is the message thread, or QV_HOST_FAILED. */
QV_HOST_API int QV_CALL QvHostStart(void);

/** Undoes one QvHostStart of the message thread; the last one ends the
    message thread and its MessageManager. Call after QV_DisconnectDevice.
    Result QV_HOST_OK, QV_HOST_NOT_STARTED or QV_HOST_OTHER_THREAD. */
QV_HOST_API int QV_CALL QvHostStop(void);

/** Runs the message loop until QvHostPostQuit: the layer's timers, its
    notifications and the data layer's packets reach the host's window
    procedure from inside this call. Result QV_HOST_QUIT when a quit has
    ended it; QV_HOST_NOT_STARTED or QV_HOST_OTHER_THREAD when the calling
    thread is not the message thread. */
QV_HOST_API int QV_CALL QvHostRun(void);

/** Runs the message loop for about that many milliseconds (0 or less: what
    is due now). Result QV_HOST_OK when the time has passed, QV_HOST_QUIT
    when a quit has ended the loop (also before the call); QV_HOST_NOT_STARTED
    or QV_HOST_OTHER_THREAD as QvHostRun. */
QV_HOST_API int QV_CALL QvHostRunFor(int milliseconds);

/** Ends the message loop: QvHostRun and QvHostRunFor return QV_HOST_QUIT
    once what was posted before has been delivered. Callable from any thread
    and from inside the loop (a window procedure); nothing without a message
    thread. A host that runs its own Win32 loop ends it its own way
    (PostQuitMessage). */
QV_HOST_API void QV_CALL QvHostPostQuit(void);

/** The longest text (in UTF-16 units, with its terminating zero) that a host
    gives for a setting: the room of a caption. */
#define QV_HOST_SETTING_TEXT_LENGTH QV_CAPTION_BUFFER_LENGTH

/** The media record that the layer sends to the info bar, as the host
    receives it. changeMask says which fields this update set; the texts are
    zero-terminated UTF-16, valid during the call. */
typedef struct QvHostMediaRecord
{
    /** Which fields the update set: 1 the three texts, 8 trackValueA, 16 trackValueB, 32
        modeCode, 64 mediaType, 128 videoTitle, 256 the play state in mediaState, 512 the
        source states 9 and 10 in mediaState. */
    int32_t changeMask;
    /** The play state, or 7 to 10 for the special states (9: the source starts). */
    int32_t mediaState;
    /** The first track value (the number of tracks). */
    int32_t trackValueA;
    /** The second track value (the playing track's number). */
    int32_t trackValueB;
    /** The mode code of the playing item. */
    int32_t modeCode;
    /** 2 audio, 3 other, 4 video. */
    int32_t mediaType;
    /** The track's title. */
    const WCHAR* text1;
    /** The artist. */
    const WCHAR* text2;
    /** The album. */
    const WCHAR* text3;
    /** The video title. */
    const WCHAR* videoTitle;
} QvHostMediaRecord;

/** The host's services, as C functions: the layer's info-bar pushes,
    service messages and setting writes and reads arrive here, on the message
    thread. context is passed to every function as it was given. A null
    function leaves its call unanswered: nothing happens, and a setting reads
    as an empty text. */
typedef struct QvHostServices
{
    /** Passed to every function. */
    void* context;
    /** A general value for the info bar (QV_InfoBarCall: kind 0 the packed play time, 1 the
        source starts, 2 the device goes). */
    void(QV_CALL* sendGeneralToInfoBar)(void* context, int kind, int value);
    /** The media record for the info bar. */
    void(QV_CALL* sendToInfoBar)(void* context, const QvHostMediaRecord* media);
    /** A service message to the host application (QV_SERVICE_MESSAGE, 0, 0). */
    void(QV_CALL* postMessage)(void* context, int messageId, int a, int b);
    /** Writes an integer setting (QV_SETTING_REPORT_85_05). */
    void(QV_CALL* setSettingInt)(void* context, int settingId, int value);
    /** Writes a text setting (QV_SETTING_REPORT_85_04 the iPod's name, _06, _07); the text is
        zero-terminated UTF-16, valid during the call. */
    void(QV_CALL* setSettingString)(void* context, int settingId, const WCHAR* text);
    /** Reads a text setting (QV_SETTING_CAPTION_14, at every QV_GetCaption of
        QV_CAPTION_HOST_SETTING_774): the host writes it zero-terminated into text, which has
        room for capacity units (QV_HOST_SETTING_TEXT_LENGTH) and is all zeros when called;
        a longer text is cut. */
    void(QV_CALL* getSettingString)(void* context, int settingId, WCHAR* text, int capacity);
} QvHostServices;

/** Installs the host's services: every later call of the layer's goes to
    them. The table is copied; context must stay valid until the services are
    replaced. NULL puts back the built-in store, which keeps the settings in
    memory and drops the info-bar calls and messages. Call on the message
    thread, before QV_SetApplicationInfor, and with NULL after
    QV_DisconnectDevice. Result QV_HOST_OK, or QV_HOST_FAILED (the services
    in place stay). */
QV_HOST_API int QV_CALL QvHostSetServices(const QvHostServices* services);

/** The host tells the layer's device that a setting of the source changed:
    the setup ids QV_SETUP_DEVICE_SETTING_1 to _7 go to the board as device
    settings. Call on the message thread. Result QV_HOST_OK,
    QV_HOST_NO_DEVICE or QV_HOST_FAILED. */
QV_HOST_API int QV_CALL QvHostSetupDataChanged(int settingId, int value);

/** The host gives the layer's device a setup command (a, b): the device
    sends packet 1/46/01. Result as QvHostSetupDataChanged. */
QV_HOST_API int QV_CALL QvHostSetupCommand(int a, int b);

/** The host asks the layer's device to report its setup data again: the
    device sends its start-up queries once more. Result as
    QvHostSetupDataChanged. */
QV_HOST_API int QV_CALL QvHostSetupRefresh(void);

#endif /* QV_HOST_KIT_H */
