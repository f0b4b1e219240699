#pragma once

/* A host written in C (c_host.c): it loads QV_Media_ProtocolLayer by name,
   takes its 24 exports through the public header's pointer types and drives
   them as a head unit does. The C++ test around it provides the message
   loop, the window and the test data layer. */

#include "qv_media_protocol_layer.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /** What the host's surroundings give it. */
    typedef struct CHostServices
    {
        /** The window that receives the data and notify messages. */
        HWND window;
        UINT dataMessage;
        UINT notifyMessage;
        void* context;
        /** Hands the data layer a received packet; returns its handle. */
        int (*queuePacket)(void* context, const uint8_t* bytes, int length);
    } CHostServices;

    /** Where a run's first failed check is described. */
    typedef struct CHostReport
    {
        int failures;
        char first[256];
    } CHostReport;

    /** Loads the layer and resolves its 24 exports; 0 on success. */
    int cHostLoad(void);

    /** Every export that needs no device, called before there is one: each
        gives its without-device result. */
    void cHostWithoutDevice(HWND window, CHostReport* report);

    /** A whole session in the host's order, from start-up to disconnect, calling
        each of the 24 exports at least once. */
    void cHostSession(const CHostServices* services, CHostReport* report);

    /** Whether the stack check can run here: a 32-bit Windows build, where the
        calling convention decides who removes the arguments. */
    int cHostCanCheckStack(void);

    /** Calls each of the 24 exports once through its header type, as a caller
        of that type does (arguments pushed, the call, the caller removing them),
        and checks that the stack pointer is where it was. A __stdcall function
        called the same way must show its drift, or the check proves nothing. */
    void cHostStackStaysBalanced(HWND window, CHostReport* report);

    /** Unloads the layer. */
    void cHostUnload(void);

#ifdef __cplusplus
}
#endif
