/*
 * Describes the notifications the layer posts: for a code, its name, what its arrival makes the
 * head unit refresh and how its value is treated. The data sits in one constant table, built by a
 * macro from the names in the codes header. find() searches it by code and falls back to a general
 * entry, while size() and row() let a caller walk it by index. Nothing changes at run time, so the
 * calls need no order.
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

// One word yields both code and name: QV_ROW(TITLE, kRefreshTexts, V::Hidden) becomes
// {QV_NOTIFY_TITLE, "TITLE", kRefreshTexts, V::Hidden}, so a name the codes header lacks does not
// compile. The order of the rows matters to row() but not to find(), as long as no code has two
// rows.
const NotificationInfo kNotifications[] = {
    QV_ROW(TRACK_NUMBERS, kRefreshStatus, V::Hidden),
    QV_ROW(TITLE, kRefreshTexts, V::Hidden),
    QV_ROW(ARTIST, kRefreshTexts, V::Hidden),
    QV_ROW(ALBUM, kRefreshTexts, V::Hidden),
    QV_ROW(TRACK_TEXT_7, kRefreshTexts, V::Hidden),
    QV_ROW(PLAY_TIME, kRefreshTime, V::Hidden),
    QV_ROW(FOLDER_SHOWN, kRefreshNothing, V::Number),
    QV_ROW(LIST_READY, kRefreshNothing, V::Hidden),
    QV_ROW(PLAY_STATUS, kRefreshStatus, V::Hidden),
    QV_ROW(PLAY_STATUS_VALUE, kRefreshNothing, V::Number),
    QV_ROW(DEVICE_STATE, kRefreshNothing, V::Number),
    QV_ROW(STATE_VALUE, kRefreshNothing, V::Number),
    QV_ROW(IPOD_READY, kRefreshNothing, V::Hidden),
    QV_ROW(REPORT_82_48, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_29, kRefreshNothing, V::Number),
    QV_ROW(MODE_CODE, kRefreshNothing, V::Number),
    QV_ROW(LIST_POSITION, kRefreshNothing, V::Hidden),
    QV_ROW(SETTINGS_RECEIVED, kRefreshNothing, V::Hidden),
    QV_ROW(MODE_FLAG, kRefreshNothing, V::Number),
    QV_ROW(INFO_TEXT_2, kRefreshNothing, V::Hidden),
    QV_ROW(MODE_FLAG_4, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_60, kRefreshNothing, V::Number),
    QV_ROW(FLAT_LIST_ITEM, kRefreshNothing, V::Address),
    QV_ROW(PAIR_82_63, kRefreshNothing, V::Address),
    QV_ROW(PAIR_82_65, kRefreshNothing, V::Address),
    QV_ROW(PAIR_82_64, kRefreshNothing, V::Address),
    QV_ROW(PAIR_82_66, kRefreshNothing, V::Address),
    QV_ROW(PAIR_83_19, kRefreshNothing, V::Address),
    QV_ROW(REPORT_82_67, kRefreshNothing, V::Number),
    QV_ROW(REPORT_8F, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_49_SUB1, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_49, kRefreshNothing, V::Number),
    QV_ROW(SETTING_3, kRefreshNothing, V::Number),
    QV_ROW(SETTING_4, kRefreshNothing, V::Number),
    QV_ROW(SETTING_5, kRefreshNothing, V::Number),
    QV_ROW(SETTING_6, kRefreshNothing, V::Number),
    QV_ROW(SETTING_7, kRefreshNothing, V::Number),
    QV_ROW(SETTING_8, kRefreshNothing, V::Number),
    QV_ROW(INFO_TEXT_3, kRefreshNothing, V::Hidden),
    QV_ROW(REPORT_8C_51, kRefreshNothing, V::Hidden),
    QV_ROW(PLAYING_FILE_PLACE, kRefreshNothing, V::Number),
    QV_ROW(PAGE_TOTAL, kRefreshNothing, V::Number),
    QV_ROW(REPORT_8C_02, kRefreshNothing, V::Number),
    QV_ROW(REPORT_8C_03, kRefreshNothing, V::Number),
    QV_ROW(REPORT_85_02, kRefreshNothing, V::Hidden),
    QV_ROW(REPORT_85_03, kRefreshNothing, V::Hidden),
    QV_ROW(REPORT_85_01, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_4B_SUB1, kRefreshNothing, V::Hidden),
    QV_ROW(REPORT_82_4B_SUB2, kRefreshNothing, V::Hidden),
    QV_ROW(TEXT_82_65, kRefreshNothing, V::Hidden),
    QV_ROW(TEXT_82_64, kRefreshNothing, V::Hidden),
    QV_ROW(COUNTDOWN, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_47, kRefreshNothing, V::Number),
    QV_ROW(REPORT_82_4A, kRefreshNothing, V::Hidden),
    QV_ROW(INFO_TEXT_1, kRefreshNothing, V::Hidden),
    QV_ROW(REPORT_82_4D, kRefreshNothing, V::Number),
    QV_ROW(REPORT_86_02, kRefreshNothing, V::Number),
    QV_ROW(REPORT_86_01, kRefreshNothing, V::Number),
    QV_ROW(REPORT_86_09, kRefreshNothing, V::Number),
    QV_ROW(SLOT_TABLE, kRefreshNothing, V::Address),
    QV_ROW(PLAYING_ITEM, kRefreshNothing, V::Number),
};

#undef QV_ROW

} // namespace

NotificationInfo NotificationTable::find(int code)
{
    // A linear scan that relies on no sorting; if a code had two rows, the first would win.
    for (const NotificationInfo& info : kNotifications)
        if (info.code == code)
            return info;
    // A code without a row still gets a usable entry: find(36) gives code 36 the name
    // "NOTIFICATION" and nothing to refresh. It is built on the spot, which is why find() returns
    // a value and not a reference.
    return NotificationInfo{code, "NOTIFICATION", kRefreshNothing, V::Number};
}

std::size_t NotificationTable::size()
{
    // Derived from the array, so a new row needs no second edit.
    return sizeof(kNotifications) / sizeof(kNotifications[0]);
}

// The index must be below size(); it is not checked here. The reference stays valid while the
// program runs, as the table is static.
const NotificationInfo& NotificationTable::row(std::size_t index)
{
    return kNotifications[index];
}

} // namespace headunit
