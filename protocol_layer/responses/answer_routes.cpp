// The route of every received packet: the answer catalogue finds its row by
// its group, command and sub-command, the row says whether it is taken before
// the iPod service is active, and the table below names the one handler of
// each row. Packets without a row are dropped.

#include "device/ipod_device.h"
#include "qvwire/answer_catalogue.h"
#include "responses/browse_answers.h"
#include "responses/group_82_answers.h"
#include "responses/response_handlers.h"

#include <iterator>

namespace qvlayer
{

namespace
{

using qvwire::answers::AnswerId;

using Handler = void (*)(IpodDevice&, uint8_t command, uint8_t subCommand);

/** An answer and its handler. */
struct Route
{
    AnswerId answer;
    Handler handler;
};

/** A browse answer, which reads everything it needs from the packet. */
template <void (*Answer)(IpodDevice&)> void browseAnswer(IpodDevice& device, uint8_t, uint8_t)
{
    Answer(device);
}

/** A folder path: unasked (0x31 sub 2, acknowledged) or asked for (0x34). */
template <bool Unasked> void folderPath(IpodDevice& device, uint8_t, uint8_t)
{
    handleFolderPathAnswer(device, Unasked);
}

/** An answer whose effect is its row of a table: the table's handler is told which. */
template <AnswerId answer, TableHandler table>
void tableAnswer(IpodDevice& device, uint8_t, uint8_t subCommand)
{
    table(device, answer, subCommand);
}

/** The route of an answer taken by its row of table. */
template <AnswerId answer, TableHandler table> constexpr Route inTable()
{
    return {answer, tableAnswer<answer, table>};
}

/** The handler of each row, in the catalogue's order. */
constexpr Route routes[] = {
    // Group 0x82.
    {AnswerId::CurrentItemAnswer, browseAnswer<handleCurrentItemAnswer>},
    {AnswerId::TrackTextAnswer, handleTrackTextAnswer},
    {AnswerId::PlayStatusAnswer, handlePlayStatusAnswer},
    {AnswerId::PlayStatusValueAnswer, handlePlayStatusValueAnswer},
    {AnswerId::PlayingTitleAnswer, handlePlayingTitleAnswer},
    {AnswerId::TrackNumberAnswer, handleTrackNumberAnswer},
    inTable<AnswerId::Cmd41Answer, handleOneValueReport>(),
    {AnswerId::InfoTextAnswer, handleInfoTextAnswer},
    {AnswerId::FolderRecordAnswer, browseAnswer<handleFolderRecordAnswer>},
    {AnswerId::UnaskedFolderPathAnswer, folderPath<true>},
    {AnswerId::QueuedFolderRecordAnswer, browseAnswer<handleQueuedFolderRecordAnswer>},
    {AnswerId::FileRecordAnswer, browseAnswer<handleFileRecordAnswer>},
    {AnswerId::FolderPathAnswer, folderPath<false>},
    {AnswerId::Cmd65Answer, handleModeReport},
    {AnswerId::Cmd66Answer, handleStateReport},
    {AnswerId::Cmd67Sub3Answer, handleModeCodeReport},
    {AnswerId::TreeResetAnswer, handleTreeResetAnswer},
    {AnswerId::IpodStateAnswer, handleIpodStateAnswer},
    {AnswerId::Cmd70Answer, handleStateValueReport},
    inTable<AnswerId::Cmd71Answer, handleOneValueReport>(),
    inTable<AnswerId::Cmd72Answer, handleOneValueReport>(),
    inTable<AnswerId::Cmd73Answer, handleOneValueReport>(),
    inTable<AnswerId::Cmd74Answer, handleOneValueReport>(),
    inTable<AnswerId::Cmd75Answer, handleOneValueReport>(),
    inTable<AnswerId::Cmd77Answer, handleOneValueReport>(),
    {AnswerId::Cmd80Answer, handleMode3DataAnswer},
    inTable<AnswerId::Cmd96Answer, handleOneValueReport>(),
    {AnswerId::PlayTimeAnswer, handlePlayTimeAnswer},
    {AnswerId::FlatListAnswer, handleFlatListReport},
    {AnswerId::Cmd99Answer, handlePair53Report},
    {AnswerId::Cmd100Answer, handleBytePairTextAnswer},
    {AnswerId::Cmd101Answer, handleWordPairTextAnswer},
    {AnswerId::Cmd102Answer, handlePair56Report},
    inTable<AnswerId::Cmd103Answer, handleOneValueReport>(),
    {AnswerId::Cmd104Answer, handleSlotReport},
    // Group 0x83.
    {AnswerId::Group3Cmd25Answer, handleSettingPairAnswer},
    {AnswerId::AllSettingsAnswer, handleAllSettingsAnswer},
    {AnswerId::SettingAnswer, handleSettingAnswer},
    // Group 0x85.
    inTable<AnswerId::Group5Query1Answer, handleGroup5QueryAnswer>(),
    inTable<AnswerId::Group5Query2Answer, handleGroup5QueryAnswer>(),
    inTable<AnswerId::Group5Query3Answer, handleGroup5QueryAnswer>(),
    inTable<AnswerId::Group5Query4Answer, handleGroup5QueryAnswer>(),
    inTable<AnswerId::Group5Query5Answer, handleGroup5QueryAnswer>(),
    inTable<AnswerId::Group5Query6Answer, handleGroup5QueryAnswer>(),
    inTable<AnswerId::Group5Query7Answer, handleGroup5QueryAnswer>(),
    // Group 0x86.
    inTable<AnswerId::Group6Cmd1Answer, handleGroup6Answer>(),
    inTable<AnswerId::Group6Cmd2Answer, handleGroup6Answer>(),
    inTable<AnswerId::Group6Cmd9Answer, handleGroup6Answer>(),
    // Group 0x8C.
    inTable<AnswerId::Group8CPlayTimeAnswer, handleGroup8CAnswer>(),
    inTable<AnswerId::Group8CCmd2Answer, handleGroup8CAnswer>(),
    inTable<AnswerId::Group8CCmd3Answer, handleGroup8CAnswer>(),
    inTable<AnswerId::Group8CCmd81Answer, handleGroup8CAnswer>(),
    // Group 0x8F.
    {AnswerId::Group8FCmd1Answer, handleStatusFlagAnswer},
    {AnswerId::Group8FCmd3Answer, handleStatusFlagAnswer},
};

/** Whether the table holds every row of the catalogue once, in its order. */
constexpr bool oneRoutePerAnswer()
{
    if (std::size(routes) != qvwire::answers::answerCount)
        return false;
    for (size_t i = 0; i < std::size(routes); ++i)
        if (static_cast<size_t>(routes[i].answer) != i)
            return false;
    return true;
}

static_assert(oneRoutePerAnswer(), "one route per row of the answer catalogue, in its order");

} // namespace

void takeAnswer(IpodDevice& device, uint8_t group, uint8_t command, uint8_t subCommand)
{
    const qvwire::answers::AnswerDefinition* row =
        qvwire::answers::route(group, command, subCommand);
    if (row == nullptr)
        return;
    if (row->taken == qvwire::answers::Taken::whileActive && device.ipodServiceActive == 0)
        return;
    routes[static_cast<size_t>(qvwire::answers::idOf(*row))].handler(device, command, subCommand);
}

} // namespace qvlayer
