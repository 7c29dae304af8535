#include "await_task.h"
#include "core/theme/zuvo_theme.h"
#include "core/voice/fake_agora_engine.h"
#include "demo_session.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_zuvo.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

const QByteArray window = R"(
import QtQuick
import QtQuick.Controls
import Zuvo
import Zuvo.State

ApplicationWindow {
    width: 420
    height: 760
    visible: true
    StackView {
        id: nav
        objectName: "navigator"
        anchors.fill: parent
        initialItem: Rectangle {
            color: ZuvoTheme.surface
            VoiceBar {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                session: AppState
                navigator: nav
            }
        }
    }
}
)";

// A signed-in demo session whose Agora engine is a fake the test drives.
struct Scene
{
    QPointer<FakeAgoraEngine> engine;
    std::unique_ptr<DemoSession> session;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> view;

    explicit Scene(bool agora = true)
    {
        SessionOptions options;
        options.voiceEngines.agoraProjectId = StandinZuvo::agoraAppId();
        if (agora) {
            options.voiceEngines.createAgoraEngine = [this] {
                auto created = std::make_unique<FakeAgoraEngine>();
                engine = created.get();
                return created;
            };
        }
        session = std::make_unique<DemoSession>(DemoSession::Start::signedIn, options);
        AppState::setInstance(&session->state());
        QQmlComponent component(&harness.engine());
        component.setData(window, QUrl(u"qrc:/test/VoiceWindow.qml"_s));
        view.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!view)
            qFatal("%s", qPrintable(component.errorString()));
    }
    ~Scene()
    {
        view.reset();
        AppState::setInstance(nullptr);
    }

    VoiceController &voice() { return *session->state().voice(); }
    QQuickItem *item(const char *name) { return findItem(view.get(), QString::fromLatin1(name)); }
    QString text(const char *name) { return item(name)->property("text").toString(); }
    StoatChannel hall()
    {
        return StoatChannel::fromJson(
            *session->state().ready()->channel(session->channelNamed("语音大厅")));
    }
    QStringList others()
    {
        QStringList ids;
        for (const boost::json::object &user : session->demo().world().users) {
            const QString id = QString::fromUtf8(user.at("_id").as_string().c_str());
            if (id != session->demo().world().selfId)
                ids.append(id);
        }
        return ids;
    }
    void save(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        if (folder.isEmpty())
            return;
        for (const auto mode : { ZuvoTheme::Mode::Light, ZuvoTheme::Mode::Dark }) {
            ZuvoTheme::instance()->setMode(mode);
            QTest::qWait(200);
            view->grabWindow().save(
                folder + u'/' + name
                + (mode == ZuvoTheme::Mode::Light ? u"_light.png"_s : u"_dark.png"_s));
        }
        ZuvoTheme::instance()->setMode(ZuvoTheme::Mode::Light);
    }
};

} // namespace

class TstVoicePage : public QObject
{
    Q_OBJECT
private slots:
    void barShowsAFailedJoinUntilClosed();
    void barAndPageFollowTheCall();
};

void TstVoicePage::barShowsAFailedJoinUntilClosed()
{
    Scene scene(false);
    QVERIFY(QTest::qWaitForWindowExposed(scene.view.get()));
    QQuickItem *bar = scene.item("voiceBar");
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->implicitHeight(), 0.0);

    awaitTask(scene.voice().join(scene.hall()));
    QVERIFY(bar->isVisible());
    QCOMPARE(scene.text("voiceBarTitle"), u"连接失败"_s);
    QCOMPARE(scene.text("voiceBarSubtitle"), u"当前平台尚未启用声网语音"_s);
    QVERIFY(!scene.item("voiceBarLeave")->isVisible());
    scene.save(u"voice_bar_failed"_s);
    QVERIFY(clickItem(scene.item("voiceBarClose")));
    QTRY_VERIFY(!bar->isVisible());
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoicePage::barAndPageFollowTheCall()
{
    Scene scene;
    QVERIFY(QTest::qWaitForWindowExposed(scene.view.get()));
    const QStringList others = scene.others();
    scene.session->demo().zuvo().setPeerIdentity(2001, others.value(0));
    scene.session->demo().zuvo().setPeerIdentity(2002, others.value(1));

    QCoro::Task<void> joining = scene.voice().join(scene.hall());
    QTRY_COMPARE(scene.text("voiceBarTitle"), u"正在连接 语音大厅..."_s);
    awaitTask(std::move(joining));
    emit scene.engine->userJoined(2001);
    emit scene.engine->userJoined(2002);
    QTRY_COMPARE(scene.voice().state().participantCount(), 3);
    QCOMPARE(scene.text("voiceBarTitle"), u"正在通话：语音大厅（3人）"_s);
    QCOMPARE(scene.text("voiceBarSubtitle"), u"点击查看通话面板"_s);
    scene.save(u"voice_bar_in_call"_s);

    QVERIFY(clickItem(scene.item("voiceBarOpen")));
    QTRY_VERIFY(scene.item("voicePage"));
    QTRY_COMPARE(scene.item("participantGrid")->property("count").toInt(), 3);
    QTRY_VERIFY(!scene.item("navigator")->property("busy").toBool());
    QVERIFY(scene.item("tipButton")->isEnabled());
    const QByteArray hand = R"({"type":"hand","identity":")" + others.value(1).toUtf8()
        + R"(","raised":true,"topic":"zuvo-mod"})";
    emit scene.engine->streamMessage(2002, hand);
    emit scene.engine->audioVolumeIndication({ { 2001, 90 } });
    QCOMPARE(scene.text("voiceSubtitle"), u"3 人在语音中 · ✋ 1 人举手"_s);
    QVERIFY(clickItem(scene.item("micControlArea")));
    QTRY_VERIFY(!scene.voice().state().micEnabled());
    QTRY_COMPARE(scene.item("micControl")->property("label").toString(), u"取消静音"_s);
    scene.save(u"voice_page"_s);

    // Hanging up ends the call and the page closes itself.
    QVERIFY(clickItem(scene.item("hangUpControlArea")));
    QTRY_VERIFY(!scene.item("voicePage"));
    QTRY_VERIFY(!scene.item("voiceBar")->isVisible());
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

QTEST_MAIN(TstVoicePage)
#include "tst_voice_page.moc"
