// The route of every received packet: its row of the answer catalogue names
// the handler that takes it, and whether it is taken before the iPod service
// is active. Packets without a row are dropped.

#include "device/ipod_device.h"
#include "qvwire/answer_catalogue.h"
#include "responses/browse_answers.h"
#include "responses/group_82_answers.h"
#include "responses/response_handlers.h"

namespace qvlayer
{

namespace
{

using Handler = void (*)(IpodDevice&, uint8_t command, uint8_t subCommand);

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

/** The handler of each row, in the catalogue's order. */
constexpr Handler handlers[] = {
#define QV_ANSWER(name, group, command, subCommand, taken, handler, data) handler,
#include "qvwire/answer_catalogue.inc"
#undef QV_ANSWER
};

static_assert(sizeof(handlers) / sizeof(handlers[0]) == qvwire::answers::answerCount,
              "one handler per answer");

} // namespace

void takeAnswer(IpodDevice& device, uint8_t group, uint8_t command, uint8_t subCommand)
{
    const qvwire::answers::AnswerDefinition* row =
        qvwire::answers::route(group, command, subCommand);
    if (row == nullptr)
        return;
    if (row->taken == qvwire::answers::Taken::whileActive && device.ipodServiceActive == 0)
        return;
    handlers[static_cast<size_t>(qvwire::answers::idOf(*row))](device, command, subCommand);
}

} // namespace qvlayer
