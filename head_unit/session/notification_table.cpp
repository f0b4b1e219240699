/*
 * Turns a notification code into a row that says how to name it, what to read again and how to log
 * its value. NotificationLog::describe() uses the name and the value kind, while
 * NowPlayingWatch::onNotification() acts on the refresh flags. find() looks a code up and makes up
 * a row for one it doesn't know, so callers need no failure path; size() and row() walk the same
 * constant array.
 */
#include "notification_table.h"

#include "qv_media_codes.h"

namespace headunit
{

namespace
{

using V = NotificationValue;

// Every code the layer posts, named as the layer's codes header names it, with what it means to
// this head unit. QV_NOTIFY_PLAY_RETRY_TIMER (36) is never posted, so it has no row.
#define QV_ROW(name, refresh, value)                                                               \
    {                                                                                              \
        QV_NOTIFY_##name, #name, refresh, value                                                    \
    }

// The macro builds code and name from one word: TITLE gives QV_NOTIFY_TITLE and "TITLE". The
// refresh flags steer NowPlayingWatch, so changing one changes behaviour: a row with rereadStatus
// also ends the wait for a new item, and a further rereadTexts row would land in its default case,
// which reads track text 7. PLAYING_ITEM needs no flag because the watch handles that code before
// it looks at the flags. The value kind also decides how the log folds repeats: successive numbers
// such as 5 and 4 make two lines, while hidden and address values give the same text each time and
// are counted on one.
const NotificationInfo notifications[] = {
    QV_ROW(TRACK_NUMBERS, rereadStatus, V::hidden),
    QV_ROW(TITLE, rereadTexts, V::hidden),
    QV_ROW(ARTIST, rereadTexts, V::hidden),
    QV_ROW(ALBUM, rereadTexts, V::hidden),
    QV_ROW(TRACK_TEXT_7, rereadTexts, V::hidden),
    QV_ROW(PLAY_TIME, rereadTime, V::hidden),
    QV_ROW(FOLDER_SHOWN, rereadNothing, V::number),
    QV_ROW(LIST_READY, rereadNothing, V::hidden),
    QV_ROW(PLAY_STATUS, rereadStatus, V::hidden),
    QV_ROW(PLAY_STATUS_VALUE, rereadNothing, V::number),
    QV_ROW(DEVICE_STATE, rereadNothing, V::number),
    QV_ROW(STATE_VALUE, rereadNothing, V::number),
    QV_ROW(IPOD_READY, rereadNothing, V::hidden),
    QV_ROW(REPORT_82_48, rereadNothing, V::number),
    QV_ROW(REPORT_82_29, rereadNothing, V::number),
    QV_ROW(MODE_CODE, rereadNothing, V::number),
    QV_ROW(LIST_POSITION, rereadNothing, V::hidden),
    QV_ROW(SETTINGS_RECEIVED, rereadNothing, V::hidden),
    QV_ROW(MODE_FLAG, rereadNothing, V::number),
    QV_ROW(INFO_TEXT_2, rereadNothing, V::hidden),
    QV_ROW(MODE_FLAG_4, rereadNothing, V::number),
    QV_ROW(REPORT_82_60, rereadNothing, V::number),
    QV_ROW(FLAT_LIST_ITEM, rereadNothing, V::address),
    QV_ROW(PAIR_82_63, rereadNothing, V::address),
    QV_ROW(PAIR_82_65, rereadNothing, V::address),
    QV_ROW(PAIR_82_64, rereadNothing, V::address),
    QV_ROW(PAIR_82_66, rereadNothing, V::address),
    QV_ROW(PAIR_83_19, rereadNothing, V::address),
    QV_ROW(REPORT_82_67, rereadNothing, V::number),
    QV_ROW(REPORT_8F, rereadNothing, V::number),
    QV_ROW(REPORT_82_49_SUB1, rereadNothing, V::number),
    QV_ROW(REPORT_82_49, rereadNothing, V::number),
    QV_ROW(SETTING_3, rereadNothing, V::number),
    QV_ROW(SETTING_4, rereadNothing, V::number),
    QV_ROW(SETTING_5, rereadNothing, V::number),
    QV_ROW(SETTING_6, rereadNothing, V::number),
    QV_ROW(SETTING_7, rereadNothing, V::number),
    QV_ROW(SETTING_8, rereadNothing, V::number),
    QV_ROW(INFO_TEXT_3, rereadNothing, V::hidden),
    QV_ROW(REPORT_8C_51, rereadNothing, V::hidden),
    QV_ROW(PLAYING_FILE_PLACE, rereadNothing, V::number),
    QV_ROW(PAGE_TOTAL, rereadNothing, V::number),
    QV_ROW(REPORT_8C_02, rereadNothing, V::number),
    QV_ROW(REPORT_8C_03, rereadNothing, V::number),
    QV_ROW(REPORT_85_02, rereadNothing, V::hidden),
    QV_ROW(REPORT_85_03, rereadNothing, V::hidden),
    QV_ROW(REPORT_85_01, rereadNothing, V::number),
    QV_ROW(REPORT_82_4B_SUB1, rereadNothing, V::hidden),
    QV_ROW(REPORT_82_4B_SUB2, rereadNothing, V::hidden),
    QV_ROW(TEXT_82_65, rereadNothing, V::hidden),
    QV_ROW(TEXT_82_64, rereadNothing, V::hidden),
    QV_ROW(COUNTDOWN, rereadNothing, V::number),
    QV_ROW(REPORT_82_47, rereadNothing, V::number),
    QV_ROW(REPORT_82_4A, rereadNothing, V::hidden),
    QV_ROW(INFO_TEXT_1, rereadNothing, V::hidden),
    QV_ROW(REPORT_82_4D, rereadNothing, V::number),
    QV_ROW(REPORT_86_02, rereadNothing, V::number),
    QV_ROW(REPORT_86_01, rereadNothing, V::number),
    QV_ROW(REPORT_86_09, rereadNothing, V::number),
    QV_ROW(SLOT_TABLE, rereadNothing, V::address),
    QV_ROW(PLAYING_ITEM, rereadNothing, V::number),
};

#undef QV_ROW

} // namespace

NotificationInfo NotificationTable::find(int code)
{
    // A linear search in which the first match wins, so a second row for the same code would never
    // be found here.
    for (const NotificationInfo& info : notifications)
        if (info.code == code)
            return info;
    // Code 36 has no row, so with value 7 the log shows "NOTIFICATION(36)=7". The name is a string
    // literal, so the pointer in the returned copy stays valid.
    return NotificationInfo{code, "NOTIFICATION", rereadNothing, V::number};
}

std::size_t NotificationTable::size()
{
    // Worked out from the array itself, so an added row is counted without further change.
    return sizeof(notifications) / sizeof(notifications[0]);
}

const NotificationInfo& NotificationTable::row(std::size_t index)
{
    // The reference points into the constant array and stays valid while the program runs, whereas
    // find() hands out a copy because its fallback row exists nowhere in the table.
    return notifications[index];
}

} // namespace headunit
