/*
 * Runs the location service where Qt finds no position plugin, and checks how the service and the
 * face-to-face page report that. The setup builds a plugin folder without the position kind and
 * makes it the sole library path, which the later tests depend on. One test asks the service
 * directly. The other drives the page with a manual clock against a demo session and looks at both
 * the message shown and the requests sent.
 */
#include "await_task.h"
#include "core/location/location_service.h"
#include "demo_session.h"
#include "features/dms/f2f_add_page_state.h"
#include "manual_page_clock.h"
#include "standin_zuvo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// A plugin folder seen from another place. Windows makes a shortcut of
// QFile::link, which no plugin loader follows: the plugins are copied there.
bool mirror(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    // QFile::copy refuses to overwrite, so the target folder must not hold these files yet.
    // Subfolders are not copied.
    for (const QString &file : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(file), QDir(to).filePath(file)))
            return false;
    }
    return true;
#else
    return QFile::link(from, to);
#endif
}

} // namespace

// A desktop without any position source: every plugin but the position
// sources can be found.
class TestLocationService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_noPlugins;

private slots:
    void initTestCase()
    {
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
        for (const QString &kind : plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (kind != u"position"_s)
                QVERIFY(mirror(plugins.filePath(kind), m_noPlugins.filePath(kind)));
        }
        // This replaces the whole search list, so the real plugin folder drops out. The next check
        // confirms it before the tests rely on it.
        QCoreApplication::setLibraryPaths({ m_noPlugins.path() });
        QVERIFY(QGeoPositionInfoSource::availableSources().isEmpty());
    }

    void aMissingSourceReadsAsServiceOff()
    {
        QtLocationService location;
        QCOMPARE(location.permission(), LocationService::Permission::granted);
        QVERIFY(!location.serviceEnabled());
        // No source means an empty result, not an exception.
        const std::optional<GeoFix> fix = awaitTask(location.currentPosition(12000));
        QVERIFY(!fix);
    }

    void theFaceToFacePageSaysSo()
    {
        DemoSession demoSession;
        F2fAddPageState page;
        auto clock = std::make_shared<ManualPageClock>();
        page.setClock(clock);
        page.setSession(&demoSession.state());
        page.start();
        // The session state is set before the clock moves, so the poll set off by the advance
        // already finds it.
        demoSession.demo().zuvo().setF2fSession({ { "session_id", "f2f-session-1" },
                                                  { "role", "shower" },
                                                  { "status", "wait_shower_loc" } });
        clock->advance(F2fAddPageState::pollIntervalMs);
        // The manual clock skips the poll interval, but the answer still arrives asynchronously,
        // hence the retry.
        QTRY_COMPARE_WITH_TIMEOUT(page.failMessage(), u"定位服务未开启，请在系统设置中打开"_s,
                                  5000);
        // Checked after the message has appeared, when the page has already dealt with the missing
        // position.
        QVERIFY(
            demoSession.server().requestsTo("POST", u"/zuvo/friend/position/report"_s).isEmpty());
    }
};

QTEST_MAIN(TestLocationService)
#include "tst_location_service.moc"
