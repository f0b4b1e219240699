#pragma once

// The media host over a fake layer that posts what the layer posts: the fixture of the tests of
// its list and its screen.

#include "fake_layer.h"
#include "head_unit_services.h"
#include "media_host.h"
#include "notification_log.h"
#include "qv_media_codes.h"

#include "qvtest/notification_window.h"
#include "qvtest/platform_seams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace headunittest
{

using headunit::MediaHost;

/** The rows of the fixture's host list. */
constexpr int hostRows = 8;
/** How long a test waits for the host on the real message loop. */
constexpr int waitMilliseconds = 5000;
/** The fake tick count at the start. */
constexpr DWORD startTick = 100000;

/** A started media host over a fake layer, with a fake tick count. */
class MediaHostTest : public ::testing::Test
{
protected:
    MediaHostTest() : host(table, services, log, hostRows) {}

    void SetUp() override
    {
        host.start();
        layer.calls.clear();
        layer.commands.clear();
    }

    /** Posts a notification to the host window as the layer does and waits for it. */
    void notify(int code, intptr_t value = 0)
    {
        const uint64_t before = host.notificationCount(code);
        layer.post(code, value);
        ASSERT_TRUE(qvtest::pumpUntil([&] { return host.notificationCount(code) > before; },
                                      waitMilliseconds));
    }

    /** True once the host has sent the command (as FakeLayer::command writes it). */
    bool sent(const std::string& command) const
    {
        return std::find(layer.commands.begin(), layer.commands.end(), command) !=
               layer.commands.end();
    }

    /** Waits until the host has sent the command. */
    bool awaitSent(const std::string& command)
    {
        return qvtest::pumpUntil([&] { return sent(command); }, waitMilliseconds);
    }

    /** Waits until the list has stopped moving. */
    bool awaitIdle()
    {
        return qvtest::pumpUntil([&] { return !host.isBusy(); }, waitMilliseconds);
    }

    /** The board describes the root; the host asks for the root's first page, which the layer
        shows at once. */
    void showRoot(std::vector<ListEntry> rows, int total)
    {
        layer.results[QV_CMD_GET_FOLDER_COUNT] = static_cast<int>(std::count_if(
            rows.begin(), rows.end(), [](const ListEntry& row) { return row.isFolder; }));
        layer.onCall = [this, rows, total](int code, int arg, int)
        {
            if (code == 19 && arg == 1)
                layer.publish(rows, 1, total, true, 2);
        };
        notify(QV_NOTIFY_FOLDER_SHOWN, 1);
        ASSERT_TRUE(
            qvtest::pumpUntil([&] { return host.isReady() && !host.isBusy(); }, waitMilliseconds));
        layer.onCall = nullptr;
        layer.commands.clear();
    }

    /** A root page: three folders and a file. */
    static std::vector<ListEntry> rootRows()
    {
        return {makeRow(2, u"Ärzte", true, false, false, 1),
                makeRow(3, u"Björk", true, false, false, 2),
                makeRow(4, u"Podcasts", true, false, false, 3),
                makeRow(1, u"Welcome", false, false, false, 4)};
    }

    qvtest::FakeTickCount ticks{startTick};
    FakeLayer layer;
    qvhost::LayerEntryPoints table = layer.entryPoints();
    headunit::HeadUnitServices services;
    headunit::NotificationLog log;
    MediaHost host;
};

} // namespace headunittest
