#include "notification_table.h"

namespace headunit
{

namespace
{

using V = NotificationValue;

// Every code the layer posts, with what it means to this head unit. Code 36 is never posted
// (the layer uses it internally), so it has no row.
const NotificationInfo kNotifications[] = {
    {5, "TrackNumbers", kRefreshStatus, V::Hidden},
    {9, "TitleText", kRefreshTexts, V::Hidden},
    {11, "ArtistText", kRefreshTexts, V::Hidden},
    {12, "AlbumText", kRefreshTexts, V::Hidden},
    {13, "Caption3Text", kRefreshTexts, V::Hidden},
    {14, "PlayTime", kRefreshTime, V::Hidden},
    {23, "FolderShown", kRefreshNothing, V::Number},
    {26, "PageShown", kRefreshNothing, V::Hidden},
    {33, "PlayStatus", kRefreshStatus, V::Hidden},
    {34, "PlayStatusValue", kRefreshNothing, V::Number},
    {35, "DeviceState", kRefreshNothing, V::Number},
    {37, "StateValue", kRefreshNothing, V::Number},
    {38, "IpodReady", kRefreshNothing, V::Hidden},
    {40, "Report48", kRefreshNothing, V::Number},
    {41, "Report29", kRefreshNothing, V::Number},
    {43, "ModeCode", kRefreshNothing, V::Number},
    {44, "ListPosition", kRefreshNothing, V::Hidden},
    {46, "SettingsReceived", kRefreshNothing, V::Hidden},
    {47, "ModeFlag", kRefreshNothing, V::Number},
    {48, "Caption7Text", kRefreshNothing, V::Hidden},
    {49, "ModeFlag4", kRefreshNothing, V::Number},
    {51, "Report60", kRefreshNothing, V::Number},
    {52, "FlatList", kRefreshNothing, V::Address},
    {53, "DataPair63", kRefreshNothing, V::Address},
    {54, "CaptionPair12", kRefreshNothing, V::Address},
    {55, "CaptionPair13", kRefreshNothing, V::Address},
    {56, "DataPair66", kRefreshNothing, V::Address},
    {57, "SettingPair19", kRefreshNothing, V::Address},
    {58, "Report67", kRefreshNothing, V::Number},
    {60, "StatusFlag", kRefreshNothing, V::Number},
    {61, "Report49", kRefreshNothing, V::Number},
    {62, "Report49Other", kRefreshNothing, V::Number},
    {63, "Setting3", kRefreshNothing, V::Number},
    {64, "Setting4", kRefreshNothing, V::Number},
    {65, "Setting5", kRefreshNothing, V::Number},
    {66, "Setting6", kRefreshNothing, V::Number},
    {67, "Setting7", kRefreshNothing, V::Number},
    {68, "Setting8", kRefreshNothing, V::Number},
    {71, "Caption8Text", kRefreshNothing, V::Hidden},
    {72, "Report8C51", kRefreshNothing, V::Hidden},
    {74, "PlayingIndex", kRefreshNothing, V::Number},
    {75, "PageTotal", kRefreshNothing, V::Number},
    {76, "Word8C2", kRefreshNothing, V::Number},
    {77, "Word8C3", kRefreshNothing, V::Number},
    {78, "Query2Answer", kRefreshNothing, V::Hidden},
    {79, "Query3Answer", kRefreshNothing, V::Hidden},
    {80, "Query1Word", kRefreshNothing, V::Number},
    {81, "Report4B1", kRefreshNothing, V::Hidden},
    {82, "Report4B2", kRefreshNothing, V::Hidden},
    {83, "Caption12Text", kRefreshNothing, V::Hidden},
    {84, "Caption13Text", kRefreshNothing, V::Hidden},
    {85, "Countdown", kRefreshNothing, V::Number},
    {86, "Report47", kRefreshNothing, V::Number},
    {87, "Report4A", kRefreshNothing, V::Hidden},
    {88, "Caption9Text", kRefreshNothing, V::Hidden},
    {89, "Report4D", kRefreshNothing, V::Number},
    {90, "Report86A", kRefreshNothing, V::Number},
    {91, "Report86B", kRefreshNothing, V::Number},
    {92, "Report86C", kRefreshNothing, V::Number},
    {93, "SlotTable", kRefreshNothing, V::Address},
    {94, "PlayingItem", kRefreshNothing, V::Number},
};

} // namespace

NotificationInfo NotificationTable::find(int code)
{
    for (const NotificationInfo& info : kNotifications)
        if (info.code == code)
            return info;
    return NotificationInfo{code, "Notification", kRefreshNothing, V::Number};
}

std::size_t NotificationTable::size()
{
    return sizeof(kNotifications) / sizeof(kNotifications[0]);
}

const NotificationInfo& NotificationTable::row(std::size_t index)
{
    return kNotifications[index];
}

} // namespace headunit
