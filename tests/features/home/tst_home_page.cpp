#include "demo_session.h"
#include "features/chat/chat_view_state.h"
#include "features/home/home_page_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_demo.h"
#include "standin_server.h"
#include "state/app_state.h"

#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using zuvo::AppState;
using zuvo::HomePageState;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinServer;

namespace {

const QByteArray homeWindow = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 900; height: 684; visible: true
    HomePage { anchors.fill: parent; session: AppState }
}
)";

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    // A progress indicator until the first snapshot, then the home screen;
    // the offline queue's flush starts once the first frame is out: the
    // queued message goes out once.
    void waitsForTheFirstSnapshot()
    {
        zuvo::testing::DemoSession demoSession(zuvo::testing::DemoSession::Start::signedOut);
        StandinServer &server = demoSession.server();
        AppState &appState = demoSession.state();
        AppState::setInstance(&appState);

        // Signed in, with a message that could not be sent last time; the
        // first snapshot is not there yet.
        const auto demo = zuvo::testing::demoCredentials();
        QVERIFY(QCoro::waitFor(appState.auth()->login(server.host(), demo.email, demo.password)));
        const QString channelId = QString::fromStdString(std::string(
            zuvo::testing::demoReadyFrame().at("channels").at(1).at("_id").as_string()));
        QCoro::waitFor(
            appState.pendingMessages()->enqueue(zuvo::PendingMessage({ channelId,
                                                                       QStringLiteral("离线时写的"),
                                                                       QStringLiteral("nonce-1"),
                                                                       {},
                                                                       {},
                                                                       demo.userId })));
        QTRY_VERIFY(appState.hasReady()); // the link's snapshot, taken back below
        appState.setReady(std::nullopt);
        const QString sendPath = QStringLiteral("/api/channels/%1/messages").arg(channelId);
        QVERIFY(server.requestsTo("POST", sendPath).isEmpty());

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(homeWindow, QUrl(QStringLiteral("qrc:/test/HomeWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *state = window->findChild<HomePageState *>(QStringLiteral("homePageState"));
        QVERIFY(state);
        QSignalSpy flush(state, &HomePageState::flushStarted);

        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(flush.count(), 1);
        QVERIFY(state->firstFrameShown());
        QTRY_COMPARE(server.requestsTo("POST", sendPath).size(), 1);
        QVERIFY(findItem(window.get(), QStringLiteral("homeProgress"))->isVisible());
        QVERIFY(!findItem(window.get(), QStringLiteral("homePlaceholder"))->isVisible());

        zuvo::ReadyData snapshot;
        snapshot.users.append(
            boost::json::object { { "_id", "u9" }, { "username", "小九" }, { "online", false } });
        appState.setReady(snapshot);
        QVERIFY(state->ready());
        // The snapshot follows the server's events while the home screen exists.
        appState.events()->route(
            boost::json::object { { "type", "UserUpdate" },
                                  { "id", "u9" },
                                  { "data", boost::json::object { { "online", true } } } });
        QVERIFY(appState.ready()->user(QStringLiteral("u9"))->at("online").as_bool());
        QVERIFY(!findItem(window.get(), QStringLiteral("homeProgress"))->isVisible());
        QVERIFY(findItem(window.get(), QStringLiteral("homePlaceholder"))->isVisible());

        window->update(); // later frames start nothing more
        QTest::qWait(50);
        QCOMPARE(flush.count(), 1);
        QCOMPARE(server.requestsTo("POST", sendPath).size(), 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }

    // Until the home screen's own views land, its placeholder lists the
    // spaces' text channels; choosing one opens that channel's chat.
    void aChosenChannelOpensItsChat()
    {
        zuvo::testing::DemoSession demoSession;
        AppState::setInstance(&demoSession.state());
        AppState &appState = demoSession.state();

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(homeWindow, QUrl(QStringLiteral("qrc:/test/HomeWindow.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const QString lounge = demoSession.channelNamed("闲聊");
        QTRY_VERIFY(
            zuvo::testing::clickItem(findItem(window.get(), QStringLiteral("channel_") + lounge)));
        QCOMPARE(appState.derived()->property("selectedChannelId").toString(), lounge);
        zuvo::ChatViewState *chat = nullptr;
        QTRY_VERIFY(
            (chat = window->findChild<zuvo::ChatViewState *>(QStringLiteral("chatViewState"))));
        QCOMPARE(chat->channelId(), lounge);
        QTRY_VERIFY(chat->timeline()->rowCount() > 5);

        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            QTest::qWait(800); // link previews and avatars arrive
            window->grabWindow().save(folder + QStringLiteral("/home_chat.png"));
        }
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        window.reset();
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
