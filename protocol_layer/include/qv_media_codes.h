/* QV_Media_ProtocolLayer: the numbers that cross the boundary with the host.
   The command codes of QV_OperateCommand, the notification codes that the
   layer posts to the host window, and the caption ids of QV_GetCaption.
   Plain C and C++; every value here is the one the layer uses.

   Names of commands that send a packet and nothing else follow the device
   operation they run (QV_CMD_SEND_CMD2_SUB1 runs sendCmd2Sub1, which sends
   packet 1/02/01). Notifications named after a report carry the response
   group and command byte in hexadecimal (QV_NOTIFY_REPORT_82_48: group 0x82,
   command 0x48); what such a value means is the board's. */
#ifndef QV_MEDIA_CODES_H
#define QV_MEDIA_CODES_H

/** Codes of QV_OperateCommand(code, arg). While the source is inactive (before
    QV_ActiveDevice(id, 1) and after QV_ActiveDevice(id, 0)) only the codes
    marked "inactive: runs" are taken; every other code returns 1 and does
    nothing. "Flushes skips": queued skips (QV_CMD_SKIP_FORWARD/BACKWARD) go to
    the board first. Unless a code says "result", QV_OperateCommand returns 0.
    Codes 0, 2, 39, 52, every code above 87 and every negative code do nothing
    and return 0 (1 while inactive). */
enum QV_Command
{
    /** Does nothing; inactive: runs. */
    QV_CMD_NOTHING = 1,
    /** Plays file number arg (low 16 bits) of the shown folder; flushes skips.
        Nothing is sent before the first folder has been described. */
    QV_CMD_PLAY_FILE = 3,
    /** Plays the arg-th file of the shown folder (1 = its first file);
        flushes skips. */
    QV_CMD_PLAY_ROW = 4,
    /** Sends packet 1/02/01; flushes skips. */
    QV_CMD_SEND_CMD2_SUB1 = 5,
    /** Sends packet 1/02/02; flushes skips. */
    QV_CMD_SEND_CMD2_SUB2 = 6,
    /** Sends packet 1/01/02 when arg is non-zero, else 1/01/01; flushes skips. */
    QV_CMD_SEND_CMD1_SUB1_OR_2 = 7,
    /** Sends packet 1/01/03 (quick); flushes skips. */
    QV_CMD_SEND_CMD1_SUB3 = 8,
    /** Sends packet 1/01/04 (quick); flushes skips. */
    QV_CMD_SEND_CMD1_SUB4 = 9,
    /** One more track forward. Presses within 500 ms of each other go to the
        board as one skip packet, 500 ms after the last. */
    QV_CMD_SKIP_FORWARD = 10,
    /** One more track backward, debounced with QV_CMD_SKIP_FORWARD. */
    QV_CMD_SKIP_BACKWARD = 11,
    /** Sends packet 1/11 with the low byte of arg as sub-command; flushes skips. */
    QV_CMD_SEND_CMD17_VALUE = 12,
    /** Sends packet 1/11/02 with the low byte of arg; flushes skips. */
    QV_CMD_SEND_CMD17_SUB2 = 13,
    /** Sends packet 1/12 with the low byte of arg as sub-command; flushes skips. */
    QV_CMD_SEND_CMD18_VALUE = 14,
    /** Sends packet 1/15/01 (quick). */
    QV_CMD_SEND_CMD21 = 15,
    /** Shows the first page of the shown folder's parent. */
    QV_CMD_PARENT_FOLDER = 16,
    /** Shows the previous page of the shown folder; from the first page, its
        last. arg is not used. */
    QV_CMD_PAGE_BACKWARD = 17,
    /** Shows the next page of the shown folder; from the last page, its first.
        arg is not used. */
    QV_CMD_PAGE_FORWARD = 18,
    /** Shows the first page of folder number arg. */
    QV_CMD_ENTER_FOLDER = 19,
    /** Sends packet 6/01 with the low byte of arg as sub-command; inactive: runs. */
    QV_CMD_SEND_GROUP6_CMD1 = 20,
    /** One tick of the mode countdown (timer 13 does the same every 1.5 s);
        inactive: runs. */
    QV_CMD_STATUS_TICK = 21,
    /** Asks the board again for the records that the shown folder still lacks
        (timer 15 does the same every 3 s). While the root has not been
        described, after the iPod's first state report, it also starts the
        3-second timer whose tick asks for the root's record (unless that timer
        runs already): the root's request goes out within 3 s, not at once. */
    QV_CMD_POLL_RECORDS = 22,
    /** Sends packet 1/51 with the low byte of arg as sub-command (quick);
        flushes skips; inactive: runs. */
    QV_CMD_SEND_CMD81_VALUE = 23,
    /** Result: 1 when the shown page is the folder's first, 2 when not, 0 when
        no folder is shown. */
    QV_CMD_IS_FIRST_PAGE = 24,
    /** Result: 1 when the shown page is the folder's last, 2 when not, 0 when
        no folder is shown. */
    QV_CMD_IS_LAST_PAGE = 25,
    /** Sends packet 1/44/01. */
    QV_CMD_SEND_CMD68 = 26,
    /** Result: 1 when the playing file is a known child of the shown folder,
        else -1. */
    QV_CMD_IS_PLAYING_FILE_SHOWN = 27,
    /** Does nothing. */
    QV_CMD_RESERVED_28 = 28,
    /** Result: track value A, the second word of the track-number report (the
        number of tracks). */
    QV_CMD_GET_TRACK_COUNT = 29,
    /** Result: the play time in seconds. */
    QV_CMD_GET_PLAY_TIME = 30,
    /** Result: track value B, the first word of the track-number report (the
        playing track's number). */
    QV_CMD_GET_TRACK_NUMBER = 31,
    /** Result: -1. */
    QV_CMD_RESERVED_32 = 32,
    /** Result: the play state of the last play-status report (0 to 255). */
    QV_CMD_GET_PLAY_STATE = 33,
    /** Result: play-status byte A (byte 8 of the report). */
    QV_CMD_GET_PLAY_STATUS_A = 34,
    /** Result: play-status byte B (byte 9 of the report). */
    QV_CMD_GET_PLAY_STATUS_B = 35,
    /** Result: play-status byte C (byte 10 of the report). */
    QV_CMD_GET_PLAY_STATUS_C = 36,
    /** Result: play-status byte D (never reported; 0). */
    QV_CMD_GET_PLAY_STATUS_D = 37,
    /** Result: play-status byte E (byte 11 of the report). */
    QV_CMD_GET_PLAY_STATUS_E = 38,
    /** Result: status value A (the first number of the play-time report). */
    QV_CMD_GET_STATUS_VALUE_A = 40,
    /** Result: 1-based position of the shown page's first row in its folder,
        0 for an empty page. */
    QV_CMD_GET_LIST_POSITION = 41,
    /** Result: the number of children of the shown folder. */
    QV_CMD_GET_LIST_TOTAL = 42,
    /** Result: the number of sub-folders of the shown folder. */
    QV_CMD_GET_FOLDER_COUNT = 43,
    /** Result: 0. */
    QV_CMD_RESERVED_44 = 44,
    /** Sends packet 1/43/02 (quick); result: the data layer's send result. */
    QV_CMD_SEND_CMD67_SUB2 = 45,
    /** Tells the info bar of media state 10, then sends packet 1/20 with the
        low byte of arg as sub-command (quick); result: the send result;
        inactive: runs. */
    QV_CMD_SEND_CMD32_WITH_INFO = 46,
    /** The host enters the iPod source: starts the play-retry timer (1.5 s)
        and the record polling (3 s), sends the mode-3 request with the low byte
        of arg (packet 1/43/03, sent again every 9 s for 90 s until
        QV_SetKey_Nothing or the board ends the mode) and the mode-3 data the
        board last gave (1/45/01), and tells the info bar (media state 9); the
        head unit gives 0; inactive: runs. */
    QV_CMD_START_SOURCE = 47,
    /** Shows the first page of the root folder, highlighting the playing file
        when it is one of the root's files. */
    QV_CMD_BROWSE_ROOT_AT_PLAYING = 48,
    /** Shows the page of the playing file in its folder; result: 1 when the
        page is shown or asked for, 0 when the move is refused. */
    QV_CMD_SHOW_PLAYING_ITEM = 49,
    /** Asks the board for all 24 device settings (packet 3/20/01);
        QV_NOTIFY_SETTINGS_RECEIVED follows. */
    QV_CMD_GET_ALL_SETTINGS = 50,
    /** Result: the cached device setting arg (1 to 24; -1 for any other
        number); also asks the board for it again. */
    QV_CMD_GET_DEVICE_SETTING = 51,
    /** Stores arg as the first parameter of QV_CMD_SEND_CMD19_SUB2. */
    QV_CMD_SET_CMD19_PARAM = 53,
    /** Sends packet 1/13/02 with the stored parameter and arg (16 bits each). */
    QV_CMD_SEND_CMD19_SUB2 = 54,
    /** Sends packet 1/13/03. */
    QV_CMD_SEND_CMD19_SUB3 = 55,
    /** Sends packet 1/16/01 with arg (16 bits). */
    QV_CMD_SEND_CMD22_SUB1 = 56,
    /** Sends packet 1/16/02 with arg (16 bits). */
    QV_CMD_SEND_CMD22_SUB2 = 57,
    /** Sends packet 1/16/03 with arg (16 bits). */
    QV_CMD_SEND_CMD22_SUB3 = 58,
    /** Sends packets 1/29/02 then 1/29/01; inactive: runs. */
    QV_CMD_SEND_CMD41_SUB2_THEN_1 = 59,
    /** Sends packet 1/16/06 with the low byte of arg. */
    QV_CMD_SEND_CMD22_SUB6 = 60,
    /** Sends packet 1/16/07 with 1 when arg is non-zero, else 0. */
    QV_CMD_SEND_CMD22_SUB7 = 61,
    /** Sends packet 1/60/01 when arg is non-zero, else 1/60/02. */
    QV_CMD_SEND_CMD96 = 62,
    /** Sends packet 3/04/04. */
    QV_CMD_SEND_GROUP3_CMD4_SUB4 = 63,
    /** Sends packet 3/04/03 with the low 16 bits of arg. */
    QV_CMD_SEND_GROUP3_CMD4_SUB3 = 64,
    /** Result: 0. */
    QV_CMD_RESERVED_65 = 65,
    /** Result: 0. */
    QV_CMD_RESERVED_66 = 66,
    /** Sends packet 3/1A/03. */
    QV_CMD_SEND_GROUP3_CMD26_SUB3 = 67,
    /** Sends packet 3/1A/04. */
    QV_CMD_SEND_GROUP3_CMD26_SUB4 = 68,
    /** Sends packet 3/1B/03. */
    QV_CMD_SEND_GROUP3_CMD27_SUB3 = 69,
    /** Sends packet 3/19/03. */
    QV_CMD_SEND_GROUP3_CMD25_SUB3 = 70,
    /** Sends packet 3/19/04. */
    QV_CMD_SEND_GROUP3_CMD25_SUB4 = 71,
    /** Asks the board for device setting 7 (packet 3/07/02, quick); inactive: runs. */
    QV_CMD_SEND_GROUP3_CMD7_SUB2 = 72,
    /** Sets device setting 7 on the board to the low byte of arg (packet
        3/07/01, quick) without caching it; inactive: runs. */
    QV_CMD_SEND_GROUP3_CMD7_SUB1 = 73,
    /** Result: the status flag of the last group-0x8F report (its byte 9). */
    QV_CMD_GET_STATUS_FLAG_74 = 74,
    /** Stores arg as the host's tick stamp (a GetTickCount value: when the
        user last moved the list). */
    QV_CMD_SET_HOST_TICK_STAMP = 75,
    /** Stores the low byte of arg as option 76. With 2 the list follows a new
        playing file only when the stamp of QV_CMD_SET_HOST_TICK_STAMP is
        positive and more than 30 s old; with any other value (1 after
        activation) it always follows. */
    QV_CMD_SET_OPTION_76 = 76,
    /** Sends packet 1/46/01 (quick); inactive: runs. */
    QV_CMD_SEND_CMD70_SUB1 = 77,
    /** Sends packet 1/29/03; inactive: runs. */
    QV_CMD_SEND_CMD41_SUB3 = 78,
    /** Asks the board to play (packet 1/05/01) and repeats the request every
        1.5 s while the play state stays 0 or 2 (up to 10 ticks). */
    QV_CMD_REQUEST_PLAY = 79,
    /** Sends packet 1/05/02 (quick). */
    QV_CMD_SEND_CMD5_SUB2 = 80,
    /** Sends packet 1/47/01; inactive: runs. */
    QV_CMD_SEND_CMD71_SUB1 = 81,
    /** Sends the group-5 query packet 5/arg/01. */
    QV_CMD_SEND_GROUP5_QUERY = 82,
    /** Sends packet 6/01 with the low byte of arg as sub-command; inactive: runs. */
    QV_CMD_SEND_GROUP6_CMD1_B = 83,
    /** Asks for the board's flat list (packet 1/61/01) and shows it as the
        root folder; inactive: runs. */
    QV_CMD_SHOW_FLAT_LIST = 84,
    /** Sends packet 1/46/02 (quick); inactive: runs. */
    QV_CMD_SEND_CMD70_SUB2 = 85,
    /** Sends packet 1/47/02; inactive: runs. */
    QV_CMD_SEND_CMD71_SUB2 = 86,
    /** Sends packet 1/26 with the low byte of arg as sub-command. */
    QV_CMD_SEND_CMD38_VALUE = 87
};

/** Notification codes: the layer posts (never sends) its notify message to the
    host window with wParam = the code and lParam = the value. A value that is
    the address of a data block points into the layer; read the block while
    handling the message, in the same process. */
enum QV_Notification
{
    /** Value 0. New track numbers: read QV_CMD_GET_TRACK_NUMBER and
        QV_CMD_GET_TRACK_COUNT. */
    QV_NOTIFY_TRACK_NUMBERS = 5,
    /** Value 0. A new title: caption QV_CAPTION_PLAYING_TITLE (report 0x82/27)
        or QV_CAPTION_TRACK_TITLE (report 0x82/25 sub 1). */
    QV_NOTIFY_TITLE = 9,
    /** Value 0. A new caption QV_CAPTION_ARTIST. */
    QV_NOTIFY_ARTIST = 11,
    /** Value 0. A new caption QV_CAPTION_ALBUM. */
    QV_NOTIFY_ALBUM = 12,
    /** Value 0. A new caption QV_CAPTION_TRACK_TEXT_7. */
    QV_NOTIFY_TRACK_TEXT_7 = 13,
    /** Value 0. A new play time: read QV_CMD_GET_PLAY_TIME. */
    QV_NOTIFY_PLAY_TIME = 14,
    /** Value 1 when the shown folder is the root, else 0. The shown folder
        changed; its rows follow with QV_NOTIFY_PAGE_TOTAL. Caption
        QV_CAPTION_FOLDER_TITLE names a folder other than the root. */
    QV_NOTIFY_FOLDER_SHOWN = 23,
    /** Value 6. A complete page is in the host rows, right after
        QV_NOTIFY_PAGE_TOTAL: read QV_GetListData. */
    QV_NOTIFY_LIST_READY = 26,
    /** Value 0. A play-status report: read QV_CMD_GET_PLAY_STATE and
        QV_CMD_GET_PLAY_STATUS_A to _E. */
    QV_NOTIFY_PLAY_STATUS = 33,
    /** Value: byte 7 of report 0x82/26 sub 2. */
    QV_NOTIFY_PLAY_STATUS_VALUE = 34,
    /** Value: the device state (report 0x82/42 mapped 0 to 8 onto 0, 20, 8 to
        14; the iPod state of report 0x82/44 plus 3, or 3 for state 0). */
    QV_NOTIFY_DEVICE_STATE = 35,
    /** Never posted: the layer's own switch of its play-retry timer. */
    QV_NOTIFY_PLAY_RETRY_TIMER = 36,
    /** Value: the sub-command byte of report 0x82/46. */
    QV_NOTIFY_STATE_VALUE = 37,
    /** Value 0. The first iPod state report (or playing-item report) after
        activation: the iPod is ready to browse. */
    QV_NOTIFY_IPOD_READY = 38,
    /** Value: the sub-command byte of report 0x82/48. */
    QV_NOTIFY_REPORT_82_48 = 40,
    /** Value: the sub-command byte of report 0x82/29. */
    QV_NOTIFY_REPORT_82_29 = 41,
    /** Value: the mode code (report 0x82/41 sub 1), byte 7 + 48 (0x82/41
        sub 5) or the mode code + 16 (0x82/43 sub 3). */
    QV_NOTIFY_MODE_CODE = 43,
    /** Value 0. The shown page's place is known, during a publish: read
        QV_CMD_GET_LIST_POSITION and QV_CMD_GET_LIST_TOTAL. */
    QV_NOTIFY_LIST_POSITION = 44,
    /** Value 0. All 24 device settings arrived: read QV_CMD_GET_DEVICE_SETTING. */
    QV_NOTIFY_SETTINGS_RECEIVED = 46,
    /** Value: the flag of report 0x82/41 sub 2 or 3. */
    QV_NOTIFY_MODE_FLAG = 47,
    /** Value 0. A new caption QV_CAPTION_INFO_TEXT_2; follows
        QV_NOTIFY_COUNTDOWN with 1. */
    QV_NOTIFY_INFO_TEXT_2 = 48,
    /** Value: the flag of report 0x82/41 sub 4. */
    QV_NOTIFY_MODE_FLAG_4 = 49,
    /** Value: byte 7 of report 0x82/60. */
    QV_NOTIFY_REPORT_82_60 = 51,
    /** Value: the address of two int32, the flat list's item and count
        (report 0x82/62 in a video mode). */
    QV_NOTIFY_FLAT_LIST_ITEM = 52,
    /** Value: the address of two int32 (report 0x82/63). */
    QV_NOTIFY_PAIR_82_63 = 53,
    /** Value: the address of two int32 (report 0x82/65); caption
        QV_CAPTION_TEXT_82_65 follows. */
    QV_NOTIFY_PAIR_82_65 = 54,
    /** Value: the address of two int32 (report 0x82/64); caption
        QV_CAPTION_TEXT_82_64 follows. */
    QV_NOTIFY_PAIR_82_64 = 55,
    /** Value: the address of two int32 (report 0x82/66). */
    QV_NOTIFY_PAIR_82_66 = 56,
    /** Value: the address of two int32 (report 0x83/19). */
    QV_NOTIFY_PAIR_83_19 = 57,
    /** Value: the word of report 0x82/67 (0xFFFF reported as 0). */
    QV_NOTIFY_REPORT_82_67 = 58,
    /** Value: byte 8 of report 0x8F/01 or 0x8F/03; its byte 9 is
        QV_CMD_GET_STATUS_FLAG_74. */
    QV_NOTIFY_REPORT_8F = 60,
    /** Value: byte 7 of report 0x82/49 sub 1. */
    QV_NOTIFY_REPORT_82_49_SUB1 = 61,
    /** Value: byte 7 of report 0x82/49 with another sub-command. */
    QV_NOTIFY_REPORT_82_49 = 62,
    /** Value: device setting 3 as the board reports it (byte 7). */
    QV_NOTIFY_SETTING_3 = 63,
    /** Value: device setting 4 as the board reports it (byte 7). */
    QV_NOTIFY_SETTING_4 = 64,
    /** Value: device setting 5 as the board reports it (byte 7). */
    QV_NOTIFY_SETTING_5 = 65,
    /** Value: device setting 6 as the board reports it (byte 7). */
    QV_NOTIFY_SETTING_6 = 66,
    /** Value: device setting 7 as the board reports it (byte 7). */
    QV_NOTIFY_SETTING_7 = 67,
    /** Value: device setting 8 as the board reports it (byte 7). */
    QV_NOTIFY_SETTING_8 = 68,
    /** Value 0. A new caption QV_CAPTION_INFO_TEXT_3. */
    QV_NOTIFY_INFO_TEXT_3 = 71,
    /** Value 0. Report 0x8C/51 (taken also while inactive). */
    QV_NOTIFY_REPORT_8C_51 = 72,
    /** Value: the place of the playing file among the shown folder's files
        (0 for its first file). */
    QV_NOTIFY_PLAYING_FILE_PLACE = 74,
    /** Value: the shown folder's number of children. A complete page is in the
        host rows; QV_NOTIFY_LIST_READY follows. */
    QV_NOTIFY_PAGE_TOTAL = 75,
    /** Value: the first word of report 0x8C/02. */
    QV_NOTIFY_REPORT_8C_02 = 76,
    /** Value: the first word of report 0x8C/03. */
    QV_NOTIFY_REPORT_8C_03 = 77,
    /** Value 0. Report 0x85/02 (the answer to group-5 query 2). */
    QV_NOTIFY_REPORT_85_02 = 78,
    /** Value 0. Report 0x85/03 (the answer to group-5 query 3). */
    QV_NOTIFY_REPORT_85_03 = 79,
    /** Value: the word of report 0x85/01 (the answer to group-5 query 1). */
    QV_NOTIFY_REPORT_85_01 = 80,
    /** Value 0. Report 0x82/4B sub 1. */
    QV_NOTIFY_REPORT_82_4B_SUB1 = 81,
    /** Value 0. Report 0x82/4B sub 2. */
    QV_NOTIFY_REPORT_82_4B_SUB2 = 82,
    /** Value 0. A new caption QV_CAPTION_TEXT_82_65. */
    QV_NOTIFY_TEXT_82_65 = 83,
    /** Value 0. A new caption QV_CAPTION_TEXT_82_64. */
    QV_NOTIFY_TEXT_82_64 = 84,
    /** Value 0: the countdown of timer 14 ended; 1: information text 2
        arrived and ended it. */
    QV_NOTIFY_COUNTDOWN = 85,
    /** Value: byte 7 of report 0x82/47 sub 1. */
    QV_NOTIFY_REPORT_82_47 = 86,
    /** Value 0. Report 0x82/4A sub 1. */
    QV_NOTIFY_REPORT_82_4A = 87,
    /** Value 0. A new caption QV_CAPTION_INFO_TEXT_1. */
    QV_NOTIFY_INFO_TEXT_1 = 88,
    /** Value: the sub-command byte of report 0x82/4D. */
    QV_NOTIFY_REPORT_82_4D = 89,
    /** Value: the sub-command byte of report 0x86/02 (QV_NOTIFY_REPORT_86_09
        follows with the same value). */
    QV_NOTIFY_REPORT_86_02 = 90,
    /** Value: the sub-command byte of report 0x86/01. */
    QV_NOTIFY_REPORT_86_01 = 91,
    /** Value: the sub-command byte of report 0x86/09, or of 0x86/02. */
    QV_NOTIFY_REPORT_86_09 = 92,
    /** Value: the address of the slot table, 20 records of 10 bytes (slot,
        unused, 16-bit word, five bytes, unused) for slots 1 to 20. */
    QV_NOTIFY_SLOT_TABLE = 93,
    /** Value: the number of the new playing file. */
    QV_NOTIFY_PLAYING_ITEM = 94
};

/** Caption ids of QV_GetCaption. Ids 0 to 3 also hand out a number
    (QV_NO_NUMBER until an answer brought one); any other id is empty. */
enum QV_Caption
{
    /** The playing title (report 0x82/27), with its number. */
    QV_CAPTION_PLAYING_TITLE = 0,
    /** Track text 2 (report 0x82/25 sub 2): the artist, with its number. */
    QV_CAPTION_ARTIST = 1,
    /** Track text 3 (report 0x82/25 sub 3): the album, with its number. */
    QV_CAPTION_ALBUM = 2,
    /** Track text 7 (report 0x82/25 sub 7), with its number. */
    QV_CAPTION_TRACK_TEXT_7 = 3,
    /** The name of the shown folder; the root's name is not stored (the last
        other folder's name stays, or the text is empty after a reset). */
    QV_CAPTION_FOLDER_TITLE = 4,
    /** Track text 1 (report 0x82/25 sub 1): the track title. */
    QV_CAPTION_TRACK_TITLE = 5,
    /** Always empty. */
    QV_CAPTION_UNUSED_6 = 6,
    /** Information text 2 (report 0x82/2A sub 2). */
    QV_CAPTION_INFO_TEXT_2 = 7,
    /** Information text 3 (report 0x82/2A sub 3). */
    QV_CAPTION_INFO_TEXT_3 = 8,
    /** Information text 1 (report 0x82/2A sub 1). */
    QV_CAPTION_INFO_TEXT_1 = 9,
    /** The layer's version, "03.01.06". */
    QV_CAPTION_VERSION = 10,
    /** Always empty. */
    QV_CAPTION_UNUSED_11 = 11,
    /** The text of report 0x82/65. */
    QV_CAPTION_TEXT_82_65 = 12,
    /** The text of report 0x82/64. */
    QV_CAPTION_TEXT_82_64 = 13,
    /** The host's own string setting 774, read at each call. */
    QV_CAPTION_HOST_SETTING_774 = 14
};

/** The host's settings that the layer reads or writes through the host's
    services (SettingHelper and AppServiceApi of HxCom), and the host's
    setup-data ids whose changes (DiscSetupDataCallBack::onSetupDataChanged)
    it passes on to the board as device settings. */
enum QV_HostSetting
{
    /** A string setting the layer reads for QV_CAPTION_HOST_SETTING_774. */
    QV_SETTING_CAPTION_14 = 774,
    /** Written with the text of report 0x85/04 (the answer to group-5 query 4:
        the iPod's name on the simulated board). */
    QV_SETTING_REPORT_85_04 = 803,
    /** Written with the sub-command byte of report 0x85/05, as a number. */
    QV_SETTING_REPORT_85_05 = 804,
    /** Written with the text of report 0x85/06. */
    QV_SETTING_REPORT_85_06 = 805,
    /** Written with the text of report 0x85/07. */
    QV_SETTING_REPORT_85_07 = 1025,
    /** Setup data for device setting 1 on the board. */
    QV_SETUP_DEVICE_SETTING_1 = 782,
    /** Setup data for device setting 2 on the board. */
    QV_SETUP_DEVICE_SETTING_2 = 783,
    /** Setup data for device setting 3 on the board. */
    QV_SETUP_DEVICE_SETTING_3 = 784,
    /** Setup data for device setting 4 on the board. */
    QV_SETUP_DEVICE_SETTING_4 = 785,
    /** Setup data for device setting 5 on the board. */
    QV_SETUP_DEVICE_SETTING_5 = 786,
    /** Setup data for device setting 6 on the board. */
    QV_SETUP_DEVICE_SETTING_6 = 310,
    /** Setup data for device setting 7 on the board. */
    QV_SETUP_DEVICE_SETTING_7 = 787
};

/** The first argument of AppServiceApi::sendGeneralToInfoBar(kind, value). */
enum QV_InfoBarCall
{
    /** The play time: value = play state << 24 | hours << 16 | minutes << 8 |
        seconds. */
    QV_INFO_BAR_PLAY_TIME = 0,
    /** The iPod source starts (QV_CMD_START_SOURCE); value 1. */
    QV_INFO_BAR_SOURCE_STARTS = 1,
    /** The device goes (QV_DisconnectDevice); value 1. */
    QV_INFO_BAR_DEVICE_GOES = 2
};

/** The message the layer posts through AppServiceApi::postMessage. */
enum QV_ServiceMessage
{
    /** Posted as postMessage(QV_SERVICE_MESSAGE, 0, 0, null) on report 0x82/41
        sub 5 with byte 7 = 8 and on report 0x82/46 with sub-command 11. */
    QV_SERVICE_MESSAGE = 1939
};

/** Wide characters in the caller's buffer of QV_GetCaption; the layer writes
    all of them, at most 254 of text and at least two zeros. */
#define QV_CAPTION_BUFFER_LENGTH 256

#endif /* QV_MEDIA_CODES_H */
