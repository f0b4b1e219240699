/* QV_Media_ProtocolLayer: one row of the host list, as QV_GetListData hands it
   over. Plain C and C++. */
#ifndef QV_LIST_ENTRY_H
#define QV_LIST_ENTRY_H

#ifdef _WIN32
#include <windows.h>
#else
#include "qv_windows.h"
#endif

#include <stddef.h>
#include <stdint.h>

/** The "none" of a folder or file number, a row number, an item type and a
    position: a ListEntry whose number is QV_NO_NUMBER ends the list. */
#define QV_NO_NUMBER 0xFFFFu

/** Folder number of the root folder; 1 is also the first file number. */
#define QV_ROOT_FOLDER 1

/** Values of ListEntry::itemType, from the board's type byte of a file. */
enum QV_ItemType
{
    /** A folder. */
    QV_ITEM_FOLDER = 1,
    /** A file whose type byte is 1, 2 or 3. */
    QV_ITEM_FILE = 2,
    /** A file of any type byte other than 1 to 4. */
    QV_ITEM_OTHER_FILE = 3,
    /** A file whose type byte is 4. */
    QV_ITEM_FILE_TYPE_4 = 4
};

/** One row of the host list: 532 bytes with fixed offsets on every platform,
    integers in the machine's (little-endian) order. The layer never writes
    the reserved bytes. */
typedef struct ListEntry
{
    /** Folder or file number; QV_NO_NUMBER: no row (the list ends before it). */
    uint32_t number;
    /** The item's name in UTF-16; at most 254 units used, the rest zero. */
    WCHAR name[256];
    /** 1 for a folder, 0 for a file. */
    uint8_t isFolder;
    /** 1 for the row of the playing file. */
    uint8_t isPlaying;
    /** Not written. */
    uint8_t reserved518[2];
    /** A QV_ItemType, or QV_NO_NUMBER when not set. */
    uint32_t itemType;
    /** 1-based place of the item in its folder (sub-folders first, then
        files), or QV_NO_NUMBER when not set. */
    uint32_t position;
    /** 1 for the row to show highlighted. */
    uint8_t highlighted;
    /** Not written. */
    uint8_t reserved529[3];
} ListEntry;

#ifdef __cplusplus
#define QV_STATIC_ASSERT(condition, message) static_assert(condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define QV_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#else
#define QV_STATIC_ASSERT(condition, message)
#endif

QV_STATIC_ASSERT(sizeof(WCHAR) == 2, "host text is UTF-16");
QV_STATIC_ASSERT(sizeof(ListEntry) == 532, "a host list row is 532 bytes");
QV_STATIC_ASSERT(offsetof(ListEntry, number) == 0, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, name) == 4, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, isFolder) == 516, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, isPlaying) == 517, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, reserved518) == 518, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, itemType) == 520, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, position) == 524, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, highlighted) == 528, "row layout");
QV_STATIC_ASSERT(offsetof(ListEntry, reserved529) == 529, "row layout");

#endif /* QV_LIST_ENTRY_H */
