// The device's reports to the host's info bar: the packed play time and the
// three gates of the media record.

#include "device_test_fixture.h"

#include "qv_media_protocol_layer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace
{

using GeneralInfoBar = qvtest::RecordingHostBackend::GeneralInfoBar;

// The packed word holds the play state in its top byte, then hours, minutes and seconds, one byte
// each. 3725 seconds in state 1 are 1 h, 2 min and 5 s, which gives 0x01010205.
struct PlayTimeCase
{
    uint8_t playState;
    int32_t seconds;
    uint32_t packed;
};

// The int{} conversion matters because a uint8_t would be streamed as a character, not as a
// number.
void PrintTo(const PlayTimeCase& c, std::ostream* os)
{
    *os << "state " << int{c.playState} << " seconds " << c.seconds;
}

class PlayTimeTest : public qvtest::DeviceTest, public testing::WithParamInterface<PlayTimeCase>
{
};

TEST_P(PlayTimeTest, PlayTimeIsPackedWithThePlayState)
{
    device().playState = GetParam().playState;
    device().sendPlayTimeToInfoBar(GetParam().seconds);
    EXPECT_EQ(host.generalInfoBar,
              (std::vector<GeneralInfoBar>{
                  {QV_INFO_BAR_PLAY_TIME, static_cast<int>(GetParam().packed)}}));
}

// Hours are not wrapped at 24: 360000 seconds give 100 hours, 0x64 in the hour byte.
INSTANTIATE_TEST_SUITE_P(Times, PlayTimeTest,
                         testing::Values(PlayTimeCase{1, 3725, 0x01010205}, // 1:02:05
                                         PlayTimeCase{0, 0, 0x00000000},
                                         PlayTimeCase{2, 59, 0x0200003B},
                                         PlayTimeCase{8, 86399, 0x08173B3B},    // 23:59:59
                                         PlayTimeCase{3, 360000, 0x03640000})); // 100 hours

class InfoBarTest : public qvtest::DeviceTest
{
};

// The first report arrives with the other two gates shut. The count that stays at 1 after
// QV_SetListInfo(10, 0) shows that the second call added nothing.
TEST_F(InfoBarTest, PlayTimeIsReportedOnlyWhileReportingIsOn)
{
    QV_SendToInforbar(0);
    QV_IfInDiscSrc(0);
    device().sendPlayTimeToInfoBar(10);
    EXPECT_EQ(host.generalInfoBar.size(), 1u) << "the other two gates do not apply";

    QV_SetListInfo(10, 0);
    device().sendPlayTimeToInfoBar(10);
    EXPECT_EQ(host.generalInfoBar.size(), 1u);
}

struct GateCase
{
    int infoBarEnabled;
    int reportToInfoBar;
    int inDiscSource;
};

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << "enabled " << c.infoBarEnabled << " report " << c.reportToInfoBar << " source "
        << c.inDiscSource;
}

class MediaInfoGateTest : public qvtest::DeviceTest, public testing::WithParamInterface<GateCase>
{
};

TEST_P(MediaInfoGateTest, RecordGoesOutOnlyWhenAllThreeGatesAreOpen)
{
    const GateCase& c = GetParam();
    QV_SetListInfo(10, c.reportToInfoBar);
    EXPECT_EQ(QV_SendToInforbar(c.infoBarEnabled), 0);
    QV_IfInDiscSrc(c.inDiscSource);
    // The mask is only a marker here, to be found again in the record that reaches the host.
    device().infoMedia->changeMask = 4;
    device().sendMediaInfoToInfoBar();

    const bool open = c.infoBarEnabled != 0 && c.reportToInfoBar != 0 && c.inDiscSource != 0;
    // This must stop the test on a mismatch, because infoBar[0] is read next.
    ASSERT_EQ(host.infoBar.size(), open ? 1u : 0u);
    if (open)
    {
        EXPECT_EQ(host.infoBar[0].changeMask, 4);
    }
}

// The eight cases are all combinations of the three flags, and only the first one lets the record
// out.
INSTANTIATE_TEST_SUITE_P(Gates, MediaInfoGateTest,
                         testing::Values(GateCase{1, 1, 1}, GateCase{0, 1, 1}, GateCase{1, 0, 1},
                                         GateCase{1, 1, 0}, GateCase{0, 0, 1}, GateCase{0, 1, 0},
                                         GateCase{1, 0, 0}, GateCase{0, 0, 0}));

} // namespace
