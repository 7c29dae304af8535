/*
 * Drives the voice bar and the voice page in a real QML window, with fakes in place of the voice
 * engines, and checks what both show as a call fails, starts, changes and ends. Each test builds
 * its own Scene, which signs in a demo session, installs its state as the application's instance
 * and then loads the window. The tests act through clicks, invoked QML functions or the
 * controller, play the remote side by emitting the fake engine's signals, and read the outcome
 * from item properties. Effects that need the event loop are awaited with the QTRY macros. Each
 * test ends by checking that QML gave no warnings.
 */
#include "await_task.h"
#include "core/theme/zuvo_theme.h"
#include "core/voice/fake_agora_engine.h"
#include "core/voice/fake_livekit_room.h"
#include "demo_session.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_zuvo.h"
#include "state/app_state.h"
#include "voice_window.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <boost/json/serialize.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Answers without suspending, so a join that awaits the permission gets its refusal at once.
class RefusedMicrophone final : public MicrophonePermission
{
public:
    QCoro::Task<bool> request() override { co_return false; }
};

// A signed-in demo session whose Agora engine and LiveKit rooms are fakes
// the test drives.
struct Scene
{
    // Not owned: the engine belongs to whoever called the factory, and this pointer turns null
    // when it is destroyed.
    QPointer<FakeAgoraEngine> engine;
    // Gains one entry per room created and loses none when a room dies, so an empty list proves
    // that no room was ever made.
    QList<QPointer<FakeLiveKitRoom>> rooms;
    // Declared after the pointers its factories fill and before the harness and the window.
    // Members are destroyed in reverse order, so the session outlives the QML side and the
    // pointers outlive the session.
    std::unique_ptr<DemoSession> session;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> view;

    // With `agora` false the Agora factory stays unset, which makes a join of the hall fail. A
    // null `microphone` leaves the permission object that SessionOptions brings along.
    explicit Scene(bool agora = true, std::shared_ptr<MicrophonePermission> microphone = {})
    {
        SessionOptions options;
        options.voiceEngines.agoraProjectId = StandinZuvo::agoraAppId();
        // The factories capture `this` and run later, during a join, so the Scene must stay at its
        // address while the session lives.
        options.voiceEngines.createRoom = [this] {
            auto room = std::make_unique<FakeLiveKitRoom>();
            // The raw pointer is noted before ownership passes to the caller with the return.
            rooms.append(room.get());
            return room;
        };
        if (microphone)
            options.voiceEngines.microphone = std::move(microphone);
        if (agora) {
            options.voiceEngines.createAgoraEngine = [this] {
                auto created = std::make_unique<FakeAgoraEngine>();
                engine = created.get();
                return created;
            };
        }
        session = std::make_unique<DemoSession>(DemoSession::Start::signedIn, options);
        // Installed before the window is created, so whatever asks for the instance during
        // creation gets this session's state.
        AppState::setInstance(&session->state());
        QQmlComponent component(&harness.engine());
        component.setData(voiceWindowQml, QUrl(u"qrc:/test/VoiceWindow.qml"_s));
        // The cast gives null both when the QML fails to load and when its root is not a window.
        // Either way the run stops here instead of crashing in a later lookup.
        view.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!view)
            qFatal("%s", qPrintable(component.errorString()));
    }
    ~Scene()
    {
        // The window goes while the instance is still set, so no QML is left to see the null that
        // follows. The session itself dies afterwards, with the members.
        view.reset();
        AppState::setInstance(nullptr);
    }

    VoiceController &voice() { return *session->state().voice(); }
    QQuickItem *item(const char *name) { return findItem(view.get(), QString::fromLatin1(name)); }
    // Dereferences the lookup unchecked, so the item must exist; for one that may be gone, test
    // item() itself.
    QString text(const char *name) { return item(name)->property("text").toString(); }
    StoatChannel channel(const char *name)
    {
        // Reads the channel from the session's ready snapshot. Both the snapshot and a channel of
        // that name must exist, since each is dereferenced.
        return StoatChannel::fromJson(
            *session->state().ready()->channel(session->channelNamed(name)));
    }
    StoatChannel hall() { return channel("语音大厅"); }
    // Ids of the demo users except the signed-in one, in the demo world's order, so that index 0
    // and index 1 name two different peers.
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
        // Screenshots are opt-in: without ZUVO_PNG_DIR this returns before it touches the theme or
        // waits. With it, the name voice_page yields voice_page_light.png and voice_page_dark.png.
        const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR");
        if (folder.isEmpty())
            return;
        for (const auto mode : { ZuvoTheme::Mode::Light, ZuvoTheme::Mode::Dark }) {
            ZuvoTheme::instance()->setMode(mode);
            // Gives the window time to repaint in the new colours before it is grabbed.
            QTest::qWait(200);
            view->grabWindow().save(
                folder + u'/' + name
                + (mode == ZuvoTheme::Mode::Light ? u"_light.png"_s : u"_dark.png"_s));
        }
        // The theme is one shared object, so it is put back to light for the code that runs next.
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
    void participantMenuOfTheSpaceOwner();
    void refusedMicrophoneDoesNotJoin();
};

void TstVoicePage::barShowsAFailedJoinUntilClosed()
{
    Scene scene(false);
    QVERIFY(QTest::qWaitForWindowExposed(scene.view.get()));
    QQuickItem *bar = scene.item("voiceBar");
    QVERIFY(!bar->isVisible());
    // Hidden is not enough: the bar must also ask for no height, or it would leave a gap in the
    // layout.
    QCOMPARE(bar->implicitHeight(), 0.0);

    // Runs the join to its end, so the checks below can compare at once.
    awaitTask(scene.voice().join(scene.hall()));
    QVERIFY(bar->isVisible());
    QCOMPARE(scene.text("voiceBarTitle"), u"连接失败"_s);
    QCOMPARE(scene.text("voiceBarSubtitle"), u"当前平台尚未启用声网语音"_s);
    // A failed join leaves no call to hang up; the bar offers closing instead.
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
    // Ties the engine's numeric ids to demo users before either one joins. The tile looked up
    // further down is named after the user id, not after 2001.
    scene.session->demo().zuvo().setPeerIdentity(2001, others.value(0));
    scene.session->demo().zuvo().setPeerIdentity(2002, others.value(1));

    const QString hallId = scene.hall().id();
    QMetaObject::invokeMethod(scene.view.get(), "joinVoice", Q_ARG(QVariant, hallId));
    // The macro compares once before it starts waiting, which helps it catch the short-lived
    // connecting title.
    QTRY_COMPARE(scene.text("voiceBarTitle"), u"正在连接 语音大厅..."_s);
    QTRY_VERIFY(scene.voice().state().established());
    QVariant inCall;
    QMetaObject::invokeMethod(scene.view.get(), "inCall", Q_RETURN_ARG(QVariant, inCall),
                              Q_ARG(QVariant, hallId));
    QVERIFY(inCall.toBool());
    emit scene.engine->userJoined(2001);
    emit scene.engine->userJoined(2002);
    // Two peers and the local user.
    QTRY_COMPARE(scene.voice().state().participantCount(), 3);
    QCOMPARE(scene.text("voiceBarTitle"), u"正在通话：语音大厅（3人）"_s);
    QCOMPARE(scene.text("voiceBarSubtitle"), u"点击查看通话面板"_s);
    scene.save(u"voice_bar_in_call"_s);

    QVERIFY(clickItem(scene.item("voiceBarOpen")));
    QTRY_VERIFY(scene.item("voicePage"));
    QTRY_COMPARE(scene.item("participantGrid")->property("count").toInt(), 3);
    // The grid's columns span the page from 20 px to 20 px from the edges.
    QQuickItem *grid = scene.item("participantGrid");
    QQuickItem *page = scene.item("voicePage");
    const int columns = grid->property("columns").toInt();
    const qreal cell = grid->property("cellWidth").toReal();
    const QPointF left = grid->mapToItem(page, QPointF(0, 0));
    QCOMPARE(left.x(), 20.0);
    // A cell is a tile plus a 12 px gap, and the last gap falls outside the span. On a page 400 px
    // wide, four columns give cells of (400 - 40 + 12) / 4 = 93 px and tiles of 81 px. Three
    // columns would give 124 px cells and 112 px tiles, over the limit checked next.
    QCOMPARE(left.x() + columns * cell - 12, page->width() - 20);
    QVERIFY(cell - 12 <= 110.0);
    // The temporary byte array lives until the end of the full expression, so its pointer stays
    // valid during the call. item() reads it as Latin-1, which suits ids of plain ASCII.
    QQuickItem *tileArea = scene.item((u"tileArea_"_s + others.value(0)).toUtf8().constData());
    QVERIFY(tileArea);
    QCOMPARE(tileArea->parentItem()->width(), cell - 12);
    // Clicks during the page transition could miss their target, so wait until the navigator is at
    // rest.
    QTRY_VERIFY(!scene.item("navigator")->property("busy").toBool());
    QVERIFY(scene.item("tipButton")->isEnabled());
    // The identity named in the message is the user tied to 2002, the same id the message is sent
    // from.
    const QByteArray hand = R"({"type":"hand","identity":")" + others.value(1).toUtf8()
        + R"(","raised":true,"topic":"zuvo-mod"})";
    emit scene.engine->streamMessage(2002, hand);
    emit scene.engine->audioVolumeIndication({ { 2001, 90 } });
    // Compared without waiting: the subtitle must already be up to date when the emit returns.
    QCOMPARE(scene.text("voiceSubtitle"), u"3 人在语音中 · ✋ 1 人举手"_s);
    QVERIFY(clickItem(scene.item("micControlArea")));
    QTRY_VERIFY(!scene.voice().state().micEnabled());
    // The label names what the next click does, so a muted microphone reads as unmute.
    QTRY_COMPARE(scene.item("micControl")->property("label").toString(), u"取消静音"_s);
    // A control in its unusual state turns neutral; the others keep the
    // accent, hanging up is red.
    const auto circle = [&](const char *control) {
        // Searched below the given control, because each control has a circle of this same name.
        return findItem(scene.item(control), u"ctrlCircle"_s)->property("color").value<QColor>();
    };
    const ZuvoTheme *theme = ZuvoTheme::instance();
    QCOMPARE(circle("micControl"), theme->surfaceContainerHighest());
    // The raised hand is a peer's, so the local hand control keeps the accent colour.
    QCOMPARE(circle("handControl"), theme->primary());
    QCOMPARE(circle("hangUpControl"), theme->error());
    scene.save(u"voice_page"_s);

    // Hanging up ends the call and the page closes itself.
    QVERIFY(clickItem(scene.item("hangUpControlArea")));
    QTRY_VERIFY(!scene.item("voicePage"));
    QTRY_VERIFY(!scene.item("voiceBar")->isVisible());
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoicePage::participantMenuOfTheSpaceOwner()
{
    Scene scene;
    QVERIFY(QTest::qWaitForWindowExposed(scene.view.get()));
    const StoatChannel books = scene.channel("线上分享"); // a space the demo user owns
    QString peer; // a member of that space
    // Takes the first other user whose member key for this space is in the derived members; later
    // matches are skipped once `peer` is set.
    for (const QString &id : scene.others()) {
        if (peer.isEmpty()
            && scene.session->state().derived()->members().find(
                ReadySnapshot::memberKey(*books.serverId(), id)))
            peer = id;
    }
    QVERIFY(!peer.isEmpty());
    scene.session->demo().zuvo().setPeerIdentity(2001, peer);
    awaitTask(scene.voice().join(books));
    emit scene.engine->userJoined(2001);
    // The local user and the one peer.
    QTRY_COMPARE(scene.voice().state().participantCount(), 2);
    QVERIFY(clickItem(scene.item("voiceBarOpen")));
    QTRY_VERIFY(scene.item("voicePage"));
    QTRY_VERIFY(!scene.item("navigator")->property("busy").toBool());
    QObject *call
        = findItem(scene.view.get(), u"voicePage"_s)->findChild<QObject *>(u"voiceCallView"_s);
    QVERIFY(call);

    // Labels of the menu entries for one participant, in menu order, as the call view hands them
    // to QML.
    const auto labels = [call](const QString &identity) {
        QVariantList entries;
        QMetaObject::invokeMethod(call, "participantActions", Q_RETURN_ARG(QVariantList, entries),
                                  Q_ARG(QString, identity));
        QStringList texts;
        for (const QVariant &entry : entries)
            texts.append(entry.toMap().value(u"label"_s).toString());
        return texts;
    };
    const QString self = scene.session->state().auth()->state().user()->id();
    // Owning the space adds nothing to the entry for oneself.
    QCOMPARE(labels(self), QStringList { u"查看资料"_s });
    const QString name = scene.session->state().derived()->allUsers().find(peer)->username();
    // The order matters as well as the texts: the microphone entry sits at index 2, and the action
    // further down is run by that index.
    QCOMPARE(labels(peer),
             QStringList({ u"查看资料"_s, u"本地静音"_s, u"关闭 "_s + name + u" 的麦克风"_s,
                           u"关闭 "_s + name + u" 的收听"_s }));

    // A long press opens the menu with the participant's name as header.
    QQuickItem *area = findItem(scene.view.get(), u"tileArea_"_s + peer);
    QVERIFY(area);
    const QPoint centre
        = area->mapToScene(QPointF(area->width() / 2, area->height() / 3)).toPoint();
    // Press and release are separate, with the wait for the menu between them. A click would
    // release at once and not count as a long press.
    QTest::mousePress(scene.view.get(), Qt::LeftButton, {}, centre);
    QObject *menu = scene.view->findChild<QObject *>(u"participantMenu"_s);
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("visible").toBool());
    QTest::mouseRelease(scene.view.get(), Qt::LeftButton, {}, centre);
    QCOMPARE(menu->property("header").toString(), name);
    scene.save(u"voice_participant_menu"_s);

    // Turning the member's microphone off: the server takes the right, the
    // member is told, the snapshot is reloaded.
    QSignalSpy notices(call, SIGNAL(notice(QString)));
    // Index 2 is the microphone entry of the list compared above; the last argument is the text
    // expected back as the notice.
    QMetaObject::invokeMethod(call, "runParticipantAction", Q_ARG(QObject *, call),
                              Q_ARG(QString, peer), Q_ARG(int, 2),
                              Q_ARG(QString, u"已关闭 "_s + name + u" 的麦克风"_s));
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(), u"已关闭 "_s + name + u" 的麦克风"_s);
    const QList<StandinRequest> patches = scene.session->server().requestsTo(
        "PATCH", u"/api/servers/"_s + *books.serverId() + u"/members/"_s + peer);
    QCOMPARE(patches.size(), 1);
    // Comparing the whole serialized body shows that no other field of the member is sent along.
    QCOMPARE(QByteArray::fromStdString(boost::json::serialize(patches.first().json)),
             QByteArray(R"({"can_publish":false})"));
    QVERIFY(scene.engine->sentMessages.last().contains(R"("type":"force_mute")"));
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

void TstVoicePage::refusedMicrophoneDoesNotJoin()
{
    Scene scene(true, std::make_shared<RefusedMicrophone>());
    QVERIFY(QTest::qWaitForWindowExposed(scene.view.get()));
    // The group's calls go to the chat server's own voice service.
    const QString group = scene.session->channelNamed("周末出游");
    QVERIFY(!group.isEmpty());
    QMetaObject::invokeMethod(scene.view.get(), "joinVoice", Q_ARG(QVariant, group));

    QTRY_COMPARE(scene.text("voiceBarTitle"), u"连接失败"_s);
    QCOMPARE(scene.text("voiceBarSubtitle"), u"需要麦克风权限才能加入语音"_s);
    QCOMPARE(*scene.voice().state().error(), u"需要麦克风权限才能加入语音"_s);
    QVERIFY(!scene.voice().state().channelId());
    // The refusal must come before a room is created, not merely before it connects.
    QVERIFY(scene.rooms.isEmpty());
    // A path ending in _call would mean the server was asked for a call despite the refusal. The
    // path is printed on failure.
    for (const StandinRequest &request : scene.session->server().requests())
        QVERIFY2(!request.path.endsWith(u"_call"_s), qPrintable(request.path));
    QVERIFY(scene.voice().channelUsers().isEmpty());
    scene.save(u"voice_bar_microphone_refused"_s);
    ZUVO_VERIFY_NO_QML_WARNINGS(scene.harness);
}

QTEST_MAIN(TstVoicePage)
#include "tst_voice_page.moc"
