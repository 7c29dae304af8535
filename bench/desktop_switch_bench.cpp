// The desktop workspace with a large account (200 spaces, 5,000 channels,
// 20,000 users, 100,000 members): the model work of switching to another
// space and opening one of its channels, as the rail and the channel panel
// do it, and the rows a live message into the shown space touches.
//
// Prints the median and the 90th percentile over one switch into every
// space, twice (the second round finds the per-key entries built), and the
// rows one message changed. A plain program; run the Release build.

#include "core/ws/event_client.h"
#include "features/desktop/desktop_channel_panel_model.h"
#include "features/desktop/desktop_rail_model.h"
#include "features/desktop/desktop_scaffold_state.h"
#include "large_account.h"
#include "offline_session.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>
#include <vector>

using namespace zuvo;
using namespace zuvo::largeAccount;

namespace {

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::size_t(share * double(values.size() - 1))];
}

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    auto session = testing::offlineSession();
    {
        boost::json::value frame = boost::json::parse(readyFrame());
        session->setReady(ReadyData::fromJson(frame.as_object()));
    }
    DesktopScaffoldState workspace;
    workspace.setSession(session.get());
    DesktopRailModel rail;
    rail.setSession(session.get());
    DesktopChannelPanelModel panel;
    panel.setSession(session.get());

    std::vector<double> switches;
    QElapsedTimer timer;
    for (int round = 0; round < 2; ++round) {
        for (int space = 0; space < spaceCount; ++space) {
            timer.start();
            workspace.selectSpace(q(spaceId(space)));
            panel.setServerId(workspace.currentServerId());
            workspace.openChannel(q(channelId(space, 1)));
            switches.push_back(double(timer.nsecsElapsed()) / 1e6);
            application.processEvents(); // the failed preview fetches end
        }
    }
    std::printf("space switch + channel open: median %.3f ms, p90 %.3f ms over %zu switches "
                "(%d rows shown)\n",
                percentile(switches, 0.5), percentile(switches, 0.9), switches.size(),
                panel.rowCount());

    QSignalSpy changed(&panel, &QAbstractItemModel::dataChanged);
    QSignalSpy railChanged(&rail, &QAbstractItemModel::dataChanged);
    const boost::json::object message { { "type", "Message" },
                                        { "_id", "01HZZZZZZZZZZZZZZZZZZZZZZZ" },
                                        { "channel", channelId(spaceCount - 1, 3) },
                                        { "author", userId(7) },
                                        { "content", "hello" } };
    timer.start();
    session->events()->route(message);
    const double eventMs = double(timer.nsecsElapsed()) / 1e6;
    QList<int> rows;
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row();
             ++row) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    std::printf("one message into the shown space: %.3f ms, %lld panel row(s) changed, "
                "%lld rail row signal(s)\n",
                eventMs, qlonglong(rows.size()), qlonglong(railChanged.size()));
    return 0;
}
