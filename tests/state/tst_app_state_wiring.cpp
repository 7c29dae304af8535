#include "await_task.h"
#include "core/storage/memory_secure_store.h"
#include "offline_session.h"
#include "qml_harness.h"
#include "session_fixture.h"
#include "social/social_fixture.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"
#include "state/local/client_message_sender.h"

#include <QQmlComponent>
#include <QTest>
#include <boost/json.hpp>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using zuvo::AppState;
using zuvo::ClientMessageSender;
using zuvo::InstanceConfig;
using zuvo::MessageSendError;
using zuvo::PendingMessage;
using zuvo::SafeStorage;
using zuvo::SendFailure;
using zuvo::ZuvoTheme;
using zuvo::testing::awaitTask;
using zuvo::testing::QmlHarness;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
namespace json = boost::json;

using StartOperation = std::function<void(AppState &)>;
// QTest keeps data columns as meta-type values, so the function, optional and enum types used as
// columns have to be declared before addColumn and QFETCH name them.
Q_DECLARE_METATYPE(StartOperation)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(zuvo::SendFailure)

namespace {

// A session scope first configured for `before`, then moved to `after`:
// every request must reach `after`. Both answer anything with a user.
struct MovedScope
{
    // Both servers are declared before the state, so they are destroyed after it and outlive the
    // client that talks to them.
    StandinServer before;
    StandinServer after;
    std::unique_ptr<AppState> state;

    // The catch-all routes give a stray request a normal answer. A request that wrongly goes to
    // `before` is therefore recorded there and found by the test, instead of being lost as a
    // connection error.
    MovedScope()
    {
        for (StandinServer *server : { &before, &after }) {
            if (!server->start())
                qFatal("stand-in server cannot listen");
            for (const QByteArray method : { "GET", "POST", "PUT", "DELETE" })
                server->respond(method, u"/*"_s,
                                StandinReply::json(json::object { { "_id", "u1" },
                                                                  { "username", "u1" },
                                                                  { "relationship", "Friend" } }));
        }
        state = zuvo::testing::offlineSession(SafeStorage::inMemory(), before.host());
    }

    // The host has to change before the token is set, because changing the host clears the
    // client's token. In the opposite order the requests would go out without one.
    void move(const QString &token)
    {
        state->setInstanceConfig(InstanceConfig(after.host()));
        state->stoatClient()->setToken(token);
    }
};

// Each field has its own value, so a mix-up shows in the request: `c1` ends up in the path, the
// text, nonce, reply id and attachment id in the body, and the last field in neither.
PendingMessage queued()
{
    return PendingMessage({ u"c1"_s, u"你好"_s, u"n-1"_s, { u"m0"_s }, { u"f1"_s }, u"alice"_s });
}

} // namespace

class TestAppStateWiring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exposesEachController()
    {
        auto state = zuvo::testing::offlineSession();
        // Each name is the property name QML uses. Listing it beside the C++ getter lets the loop
        // check that both lead to the same object.
        const QList<QPair<const char *, QObject *>> controllers {
            { "drafts", state->drafts() },
            { "pendingMessages", state->pendingMessages() },
            { "favorites", state->favorites() },
            { "notificationSettings", state->notificationSettings() },
            { "themeMode", state->themeMode() },
            { "fontScale", state->fontScale() },
            { "friends", state->friends() },
            { "unread", state->unread() },
            { "lastMessage", state->lastMessage() },
        };
        for (const auto &[name, controller] : controllers) {
            QVERIFY2(controller, name);
            // Having the state as parent ties the lifetime of a controller to the session.
            QCOMPARE(controller->parent(), state.get());
            QCOMPARE(state->property(name).value<QObject *>(), controller);
        }
    }

    // The sender made before the scope moved to another host sends to the
    // new host, with its token, and keeps only the status of a failure.
    void senderUsesTheCurrentClient_data()
    {
        QTest::addColumn<StandinReply>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<SendFailure>("failure");

        // The failure column of this row is not read, since a send that succeeds never enters the
        // catch block.
        QTest::newRow("accepted") << StandinReply::json(json::object { { "_id", "m1" } }) << false
                                  << std::optional<int>() << SendFailure::Transient;
        QTest::newRow("server error") << StandinReply::error(500, "InternalError") << true
                                      << std::optional<int>(500) << SendFailure::Transient;
        QTest::newRow("bad request") << StandinReply::error(400, "FailedValidation") << true
                                     << std::optional<int>(400) << SendFailure::Refused;
        // Without an answer there is no HTTP status, and an absent status is classed as Transient,
        // like a 500. Only the 400 row is Refused.
        QTest::newRow("no answer")
            << StandinReply::dropped() << true << std::optional<int>() << SendFailure::Transient;
    }

    void senderUsesTheCurrentClient()
    {
        QFETCH(StandinReply, reply);
        QFETCH(bool, fails);
        QFETCH(std::optional<int>, status);
        QFETCH(SendFailure, failure);

        MovedScope scope;
        // Built before the move on purpose. A sender that copied the host or token here would
        // still use `before`, so both have to be read from the client when the message is sent.
        ClientMessageSender sender(*scope.state->stoatClient(), *scope.state->auth());
        scope.move(u"token-after"_s);
        // This route has to win over the catch-all that `after` already has for POST; otherwise
        // each row would get the user object with a success status.
        scope.after.respond("POST", u"/api/channels/:id/messages"_s, reply);

        try {
            awaitTask(sender.sendMessage(queued()));
            // Fails a row that expects an error but gets none. The catch block holds the opposite
            // check, so neither outcome can pass for the other.
            QVERIFY(!fails);
        } catch (const MessageSendError &error) {
            QVERIFY(fails);
            QCOMPARE(error.status(), status);
            // The class of failure is worked out from the status alone, so the status has to
            // survive in the exception.
            QCOMPARE(zuvo::classifySendFailure(error.status()), failure);
        }

        QVERIFY(scope.before.requests().isEmpty());
        // Qt's network layer may send again on a connection dropped without
        // answer; the nonce makes that harmless.
        const QList<StandinRequest> sent
            = scope.after.requestsTo("POST", u"/api/channels/c1/messages"_s);
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent[0].header("x-session-token"), "token-after");
        // Compared as parsed JSON, so the order of keys does not matter. The reply id `m0` becomes
        // an object with `mention` set to false, while the attachment id stays a plain string.
        QCOMPARE(sent[0].json,
                 json::parse(R"({"content":"你好","nonce":"n-1",)"
                             R"("replies":[{"id":"m0","mention":false}],"attachments":["f1"]})"));
    }

    // Every controller operation that goes to the server goes to the host
    // the scope was moved to.
    void operationsUseTheCurrentClient_data()
    {
        // The column holds a function rather than a result, because the data is built before any
        // session exists. The test calls it later with the state that has already moved.
        QTest::addColumn<StartOperation>("start");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");

        // Friend operations are coroutines. They are started here without being awaited, and the
        // test looks for the request they cause, not for their result.
        QTest::newRow("accept friend") << StartOperation([](AppState &s) {
            zuvo::fireAndForget(s.friends()->accept(u"u1"_s));
        }) << QByteArray("PUT") << u"/api/users/u1/friend"_s;
        QTest::newRow("remove friend") << StartOperation([](AppState &s) {
            zuvo::fireAndForget(s.friends()->remove(u"u1"_s));
        }) << QByteArray("DELETE") << u"/api/users/u1/friend"_s;
        // Blocking goes through a /zuvo route, while unblocking below uses an /api one, so each
        // needs a row of its own.
        QTest::newRow("block") << StartOperation([](AppState &s) {
            zuvo::fireAndForget(s.friends()->block(u"u1"_s));
        }) << QByteArray("PUT") << u"/zuvo/safety/users/u1/block"_s;
        QTest::newRow("unblock") << StartOperation(
            [](AppState &s) { zuvo::fireAndForget(s.friends()->unblock(u"u1"_s)); })
                                 << QByteArray("DELETE") << u"/api/users/u1/block"_s;
        // The routed relationship makes `u9` known to the friends controller, which gives
        // ensureFriendProfiles a user whose profile it can look for.
        QTest::newRow("related user's profile") << StartOperation([](AppState &s) {
            s.events()->route(
                json::object { { "type", "UserRelationship" },
                               { "user", { { "_id", "u9" }, { "relationship", "Incoming" } } } });
            // The event's user object went into the cache; without it the
            // profile is fetched.
            s.derived()->setUserCache({});
            s.friends()->ensureFriendProfiles();
        }) << QByteArray("GET") << u"/api/users/u9"_s;
        QTest::newRow("last message")
            << StartOperation([](AppState &s) { s.lastMessage()->ensureLastMessage(u"c1"_s); })
            << QByteArray("GET") << u"/api/channels/c1/messages"_s;
        // Switching the sound on is reported to the server through the heartbeat, so a local
        // setting also depends on the current client.
        QTest::newRow("sound setting")
            << StartOperation([](AppState &s) { s.notificationSettings()->setSound(true); })
            << QByteArray("POST") << u"/zuvo/push/heartbeat"_s;
    }

    void operationsUseTheCurrentClient()
    {
        QFETCH(StartOperation, start);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);

        MovedScope scope;
        // Moved before the operation starts. The controllers themselves were built while the
        // session still pointed at `before`.
        scope.move(u"token-after"_s);
        start(*scope.state);

        // The operation returns before its request arrives, so this polls for up to five seconds
        // and goes on as soon as one is recorded.
        QVERIFY(
            QTest::qWaitFor([&] { return !scope.after.requestsTo(method, path).isEmpty(); }, 5000));
        QVERIFY(scope.before.requests().isEmpty());
        QCOMPARE(scope.after.requestsTo(method, path)[0].header("x-session-token"), "token-after");
        // The other rows are identified by method and path. For the heartbeat the body matters
        // too, since it carries the changed setting.
        if (path.endsWith(u"/heartbeat"))
            QCOMPARE(scope.after.requestsTo(method, path)[0].json,
                     json::parse(R"({"foreground":false,"sound":true})"));
    }

    // The queue stamps and sends the signed-in user's messages under that
    // user's session.
    void queueSendsUnderTheSignedInSession()
    {
        zuvo::testing::SessionFixture f;
        f.server.respond("POST", u"/api/channels/:id/messages"_s,
                         StandinReply::json(json::object { { "_id", "m1" } }));
        // Signing in has to come first: the queue takes the author from the signed-in user when a
        // message is added.
        QVERIFY(awaitTask(f.auth().login(f.server.host(), f.email, f.password)));
        zuvo::PendingMessagesController &queue = *f.state->pendingMessages();

        // The author field is left empty, so the id found in the next check can only have been
        // stamped by the queue.
        awaitTask(queue.enqueue(PendingMessage({ u"c1"_s, u"hi"_s, u"n-1"_s, {}, {}, {} })));
        QCOMPARE(queue.state().value(0).authorId(), f.aliceId);
        f.state->pendingMessages()->flushQueue();

        // The entry leaves the queue once it has been sent, so an empty queue marks the end of the
        // flush. Only then is the number of requests final enough to compare.
        QVERIFY(QTest::qWaitFor([&] { return queue.state().isEmpty(); }, 5000));
        const QList<StandinRequest> sent
            = f.server.requestsTo("POST", u"/api/channels/c1/messages"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromUtf8(sent[0].header("x-session-token")),
                 *f.state->stoatClient()->token());
    }

    // The counter finds a channel's space in the snapshot, the levels in the
    // notification settings and the blocked users in the friends map.
    void unreadReadsTheSessionsState()
    {
        zuvo::testing::SocialFixture f;
        AppState &state = *f.app;
        zuvo::ReadyData ready;
        // `c-space` belongs to server `s1` and `c-dm` to none, so the level set for `s1` below can
        // affect only the first channel.
        ready.channels.append(json::object { { "_id", "c-space" }, { "server", "s1" } });
        ready.channels.append(json::object { { "_id", "c-dm" } });
        state.setReady(ready);
        QVERIFY(awaitTask(state.notificationSettings()->setServerLevel(u"s1"_s, u"none"_s)));
        f.publish(json::object { { "type", "UserRelationship" },
                                 { "user", { { "_id", "bad" }, { "relationship", "Blocked" } } } });
        QVERIFY(state.friends()->isBlocked(u"bad"_s));

        const QString id = zuvo::testing::ulidAt(f.now);
        // Of these three messages one counts. The first is in a space whose level is `none`, the
        // second comes from a blocked user, and the third passes both tests, which gives 0 for
        // `c-space` and 1 for `c-dm`.
        f.publish(zuvo::testing::messageEvent(u"c-space"_s, u"u1"_s, id));
        f.publish(zuvo::testing::messageEvent(u"c-dm"_s, u"bad"_s, id));
        f.publish(zuvo::testing::messageEvent(u"c-dm"_s, u"u1"_s, id));

        QCOMPARE(state.unread()->count(u"c-space"_s), 0);
        QCOMPARE(state.unread()->count(u"c-dm"_s), 1);
    }

    // The stored mode and scale reach the theme when restored, and so do
    // later changes.
    void themeFollowsModeAndScale()
    {
        auto store = std::make_shared<zuvo::MemorySecureStore>();
        // Written before the session is built, so the values are there for restore. The test and
        // the storage share the same store object.
        QCoro::waitFor(store->write(QString(zuvo::storage_keys::themeMode), u"light"_s));
        QCoro::waitFor(store->write(QString(zuvo::storage_keys::fontScale), u"1.5"_s));
        ZuvoTheme *theme = ZuvoTheme::instance();
        // The theme is a singleton that keeps values from earlier tests. It is set to values that
        // match neither the defaults nor the stored ones, so each later step is visible: System
        // and 2.0, then Dark and 1.0, then Light and 1.5, and finally System and 1.25.
        theme->setMode(ZuvoTheme::Mode::System);
        theme->setFontScale(2.0);

        auto state = zuvo::testing::offlineSession(
            SafeStorage(SafeStorage::Backends { store, nullptr, {} }));
        // Building the session already pushes the controllers' defaults into the theme, before
        // anything is restored.
        QCOMPARE(theme->mode(), ZuvoTheme::Mode::Dark);
        QCOMPARE(theme->fontScale(), 1.0);

        awaitTask(state->themeMode()->restore());
        awaitTask(state->fontScale()->restore());
        QCOMPARE(theme->mode(), ZuvoTheme::Mode::Light);
        QCOMPARE(theme->fontScale(), 1.5);

        QVERIFY(awaitTask(state->themeMode()->setMode(ZuvoTheme::Mode::System)));
        QVERIFY(awaitTask(state->fontScale()->setScale(1.25)));
        QCOMPARE(theme->mode(), ZuvoTheme::Mode::System);
        QCOMPARE(theme->fontScale(), 1.25);
    }

    // What screens start from QML reaches the controllers.
    void qmlStartsOperations()
    {
        auto state = zuvo::testing::offlineSession();
        // Set before the component is created, as its first binding already calls into
        // AppState.drafts.
        AppState::setInstance(state.get());
        {
            QmlHarness harness;
            QQmlComponent component(&harness.engine());
            // `draft` is fetched once, so `draftText` can change only if that same per-channel
            // object announces its new text. In `undo`, an empty level removes the channel's own
            // setting, and both null and undefined have to be accepted as no bound.
            component.setData(
                "import QtQml\nimport Zuvo\nQtObject {\n"
                "  property var draft: AppState.drafts.forChannel('c1')\n"
                "  property string draftText: draft.text\n"
                "  property string level: AppState.notificationSettings.forChannel('c1').level\n"
                "  function start() {\n"
                "    AppState.drafts.saveDraft('c1', '草稿');\n"
                "    AppState.favorites.toggleFavorite('c1');\n"
                "    AppState.notificationSettings.setChannelNotificationLevel('c1', 'none');\n"
                "    AppState.notificationSettings.setDndWindow(1320, 420);\n"
                "    AppState.themeMode.setThemeMode(ZuvoTheme.Light);\n"
                "    AppState.fontScale.setFontScale(1.25)\n"
                "  }\n"
                "  function undo() {\n"
                "    AppState.drafts.clearDraft('c1');\n"
                "    AppState.notificationSettings.setChannelNotificationLevel('c1', '');\n"
                "    AppState.notificationSettings.setDndWindow(null, undefined)\n"
                "  }\n"
                "}",
                QUrl());
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));

            QMetaObject::invokeMethod(object.get(), "start");
            // The font scale is the last operation `start` begins, so its new value serves as the
            // signal that the earlier ones can be checked.
            QVERIFY(QTest::qWaitFor([&] { return state->fontScale()->state() == 1.25; }, 5000));
            QCOMPARE(state->drafts()->draft(u"c1"_s), u"草稿"_s);
            // Bindings follow the per-channel objects.
            QCOMPARE(object->property("draftText").toString(), u"草稿"_s);
            QCOMPARE(object->property("level").toString(), u"none"_s);
            QCOMPARE(state->favorites()->state(), QStringList { u"c1"_s });
            // A channel level of `none` is what puts the channel in the muted list.
            QCOMPARE(state->notificationSettings()->mutedChannels(), QStringList { u"c1"_s });
            // The start is larger than the end here, and both are kept as given, neither swapped
            // nor rejected.
            QCOMPARE(state->notificationSettings()->state().dndStart(), 1320);
            QCOMPARE(state->notificationSettings()->state().dndEnd(), 420);
            QCOMPARE(state->themeMode()->state(), ZuvoTheme::Mode::Light);

            QMetaObject::invokeMethod(object.get(), "undo");
            // Clearing the window is the last step of `undo`, so its effect is awaited for the
            // same reason.
            QVERIFY(QTest::qWaitFor(
                [&] { return !state->notificationSettings()->state().dndEnd(); }, 5000));
            QVERIFY(state->drafts()->drafts().isEmpty());
            // The per-channel object outlives its draft and falls back to empty text, so the
            // binding stays usable.
            QCOMPARE(object->property("draftText").toString(), QString());
            QVERIFY(state->notificationSettings()->mutedChannels().isEmpty());
            QVERIFY(!state->notificationSettings()->state().dndStart());
            // Checked last, so that warnings raised by `start` and `undo` count as well as those
            // from creation.
            ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        }
        // The engine and its objects are gone by the end of the block; the pointer is cleared
        // while the state is still alive.
        AppState::setInstance(nullptr);
    }
};

QTEST_MAIN(TestAppStateWiring)
#include "tst_app_state_wiring.moc"
