#pragma once

// The link to the data layer, QV_Media_DataLayer.dll, loaded by name.

#include "protocol/packet_sender.h"
#include "qv_windows.h"

#include <cstdint>

namespace qvlayer
{

/** The link to QV_Media_DataLayer.dll, which owns the serial line to the
    board. The library is loaded by connect and released by disconnect; every
    entry point is looked up by name at each call.
    A missing library gives 1, a missing entry point 1 or 2, each with its
    debug message; otherwise the data layer's own result passes back. */
namespace dataLayer
{

/** Loads the data layer and connects the port. The new handle replaces the
    stored one, which is released only after it: a data layer already loaded
    stays loaded across the connect. A data layer loaded afresh is first
    given the window and message of the last setWindowMessage, if there was
    one, so that it announces received packets as the one before did. */
int32_t connect(LPCWSTR port, int32_t baud);
/** Disconnects and unloads the data layer: 0; 1 when it was not loaded, or
    when it has no disconnect entry (it is unloaded all the same). */
int32_t disconnect();
/** Normal send of a command packet. */
int32_t sendCommandToMpeg(uint8_t* packet, int32_t length);
/** Quick send of a command packet. */
int32_t quickSendCommand(uint8_t* packet, int32_t length);
/** Asks the data layer to announce received packets to the window, and keeps both for a data
    layer loaded afresh by a later connect. */
int32_t setWindowMessage(HWND window, UINT message);
/** Copies a received packet into the 256-byte buffer; 0 on success. */
int32_t getCommandData(int32_t handle, uint8_t* buffer, int32_t* length);
/** Tells the data layer whether the service is active. */
int32_t serviceActive(int32_t active);
/** Changes the baud rate of the open port. */
int32_t setBaud(int32_t baud);
/** True while the library is loaded. */
bool isLoaded();

/** The packet sender over the two send entry points. */
PacketSender& sender();

} // namespace dataLayer

} // namespace qvlayer
