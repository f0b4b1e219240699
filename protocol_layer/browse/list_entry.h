#pragma once

#include "qv_windows.h"

#include <cstddef>
#include <cstdint>

/** One row of the host list, exchanged with the host as 532 bytes with fixed
    offsets (little-endian integers, a name of 256 UTF-16 code units). The
    reserved bytes are never written by the layer. */
struct ListEntry
{
    /** Folder or file number; 0xFFFF: no row (the list ends before it). */
    uint32_t number;
    /** The item's name; at most 254 characters used, the rest zero. */
    WCHAR name[256];
    /** 1 for a folder, 0 for a file. */
    uint8_t isFolder;
    /** 1 for the row of the playing file. */
    uint8_t isPlaying;
    /** Not written. */
    uint8_t reserved518[2];
    /** 1 folder; 2 file of type 1-3; 4 file of type 4; 3 other file; 0xFFFF not set. */
    uint32_t itemType;
    /** 1-based place of the item in its folder; 0xFFFF when not set. */
    uint32_t position;
    /** 1 for the row to show highlighted. */
    uint8_t highlighted;
    /** Not written. */
    uint8_t reserved529[3];
};

static_assert(sizeof(WCHAR) == 2, "host text is UTF-16");
static_assert(sizeof(ListEntry) == 532, "a host list row is 532 bytes");
static_assert(offsetof(ListEntry, number) == 0, "row layout");
static_assert(offsetof(ListEntry, name) == 4, "row layout");
static_assert(offsetof(ListEntry, isFolder) == 516, "row layout");
static_assert(offsetof(ListEntry, isPlaying) == 517, "row layout");
static_assert(offsetof(ListEntry, reserved518) == 518, "row layout");
static_assert(offsetof(ListEntry, itemType) == 520, "row layout");
static_assert(offsetof(ListEntry, position) == 524, "row layout");
static_assert(offsetof(ListEntry, highlighted) == 528, "row layout");
static_assert(offsetof(ListEntry, reserved529) == 529, "row layout");
