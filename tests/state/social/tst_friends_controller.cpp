#include "social_fixture.h"
#include "state/social/contacts_friends_controller.h"
#include "state/social/friends_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using zuvo::ContactsFriendsController;
using zuvo::FriendsController;
using zuvo::OrderedMap;
using zuvo::StoatUser;
using zuvo::testing::SocialFixture;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
namespace json = boost::json;

namespace {

using Relations = QList<QPair<QString, QString>>;

// The username is derived from the id, so "k" becomes "name-k". That tells these records apart
// from the ones an event brings, which are named "from-event".
StoatUser user(const QString &id, const QString &relationship = u"None"_s,
               const Relations &relations = {})
{
    StoatUser::Fields fields;
    fields.id = id;
    fields.username = u"name-"_s + id;
    fields.relationship = relationship;
    for (const auto &[otherId, value] : relations)
        fields.relations.insert(otherId, value);
    return StoatUser(std::move(fields));
}

// The user as the server's relationship answers carry it.
json::object userJson(const StoatUser &user)
{
    // The relations are not part of the answer; "relationship" is all it says about the standing
    // between the two users.
    return json::object { { "_id", user.id().toStdString() },
                          { "username", user.username().toStdString() },
                          { "relationship", user.relationship().toStdString() } };
}

// Returns the entries as a list in the map's own order, so comparisons check the order as well as
// the content.
Relations entries(const FriendsController &friends)
{
    return friends.relationships().entries();
}

// The username is fixed so that a test can see whether a cached record came out of an event.
json::object relationshipEvent(const QString &userId, const QString &relationship)
{
    return json::object { { "type", "UserRelationship" },
                          { "user",
                            { { "_id", userId.toStdString() },
                              { "username", "from-event" },
                              { "relationship", relationship.toStdString() } } } };
}

// Friends of the signed-in user "me", with the snapshot's and the cache's
// users as plain maps and a stand-in server whose relationship routes answer
// from `answers`, refuse the ids in `failing` and hold their answers back
// while `hold` is set.
struct Fixture : SocialFixture
{
    // The controller reads this through a callback. Changing it alone announces nothing;
    // sessionChanges() also emits the signal.
    std::optional<StoatUser> me;
    QMap<QString, StoatUser> snapshotUsers;
    QMap<QString, StoatUser> cachedUsers;
    // Counts the calls, so that writing an equal record a second time would be noticed too.
    int cacheWrites = 0;
    QMap<QString, StoatUser> answers; // user id → the user the server answers with
    QSet<QString> failing;
    // While this is null, answers go out at once.
    std::shared_ptr<zuvo::testing::StandinHold> hold;
    QStringList calls; // "operation:id", in the order the server received them
    zuvo::testing::StandinChat chat;
    // Declared last and so destroyed first: the controller is built on the session scope and the
    // chat client, and its callbacks read the members above.
    std::unique_ptr<FriendsController> friends;

    // The user and the routes are set up before the controller is created, because it builds its
    // relationships from the signed-in user right away. The callbacks and the route handlers
    // capture "this", so a Fixture has to stay where it was constructed.
    explicit Fixture(const Relations &relations = {})
    {
        me = user(u"me"_s, u"None"_s, relations);
        route("PUT", u"/api/users/:id/friend"_s, u"accept"_s);
        route("DELETE", u"/api/users/:id/friend"_s, u"remove"_s);
        route("PUT", u"/zuvo/safety/users/:id/block"_s, u"block"_s);
        route("DELETE", u"/api/users/:id/block"_s, u"unblock"_s);
        route("GET", u"/api/users/:id"_s, u"fetch"_s);
        FriendsController::Inputs inputs;
        inputs.signedInUser = [this] {
            return me;
        };
        inputs.users.inSnapshot = [this](const QString &id) {
            return snapshotUsers.contains(id);
        };
        inputs.users.inCache = [this](const QString &id) {
            return cachedUsers.contains(id);
        };
        inputs.users.cache = [this](const StoatUser &user) {
            ++cacheWrites;
            QMap<QString, StoatUser> next = cachedUsers;
            next.insert(user.id(), user);
            cachedUsers = next;
        };
        friends = std::make_unique<FriendsController>(*app, *chat.client, std::move(inputs));
    }

    // The handler looks at "failing", "answers" and "hold" when a request arrives, so a test can
    // change them at any time after construction. The call is logged before its reply is held
    // back, which lets a test see a request that is still unanswered. The operation is captured by
    // value because the handler outlives this call.
    void route(const QByteArray &method, const QString &pattern, const QString &operation)
    {
        chat.server.route(method, pattern, [this, operation](const StandinRequest &request) {
            const QString id = request.params.value(u"id"_s);
            calls.append(operation + u':' + id);
            // An id in "failing" is refused even if it has an answer. An id without one is
            // answered with user(id), whose relationship is "None"; the unblock in operations()
            // relies on that.
            StandinReply reply = failing.contains(id)
                ? StandinReply::error(403, "Forbidden")
                : StandinReply::json(userJson(answers.value(id, user(id))));
            if (hold)
                reply.heldBy(hold);
            return reply;
        });
    }

    // The session controller publishes a new state.
    void sessionChanges(std::optional<StoatUser> user)
    {
        // The value has to change before the signal is emitted, since the controller reads it back
        // through its callback in response.
        me = std::move(user);
        Q_EMIT app->auth()->stateChanged();
    }
};

} // namespace

class TestFriendsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only the five relationship values are kept, in the record's order.
    void builtFromTheSignedInUser()
    {
        // "None" and "User" are not among the five kept values, so b and d drop out, and a, c and
        // e keep their order.
        Fixture f({ { u"a"_s, u"Friend"_s },
                    { u"b"_s, u"None"_s },
                    { u"c"_s, u"BlockedOther"_s },
                    { u"d"_s, u"User"_s },
                    { u"e"_s, u"Incoming"_s } });
        QCOMPARE(entries(*f.friends),
                 (Relations { { u"a"_s, u"Friend"_s },
                              { u"c"_s, u"BlockedOther"_s },
                              { u"e"_s, u"Incoming"_s } }));
        // The value of c is "BlockedOther", which counts as blocked just as "Blocked" does.
        QCOMPARE(f.friends->blockedUsers(), QStringList { u"c"_s });
        QVERIFY(f.friends->isBlocked(u"c"_s));
        QCOMPARE(f.friends->usersWith(u"Incoming"_s), QStringList { u"e"_s });
        // These objects stay valid and follow the controller: the same pointers are read again
        // after the sign-out below, by which time the values behind them have changed.
        zuvo::RelationshipEntry *a = f.friends->forUser(u"a"_s);
        zuvo::RelationshipEntry *c = f.friends->forUser(u"c"_s);
        zuvo::RelationshipGroup *incoming = f.friends->withRelationship(u"Incoming"_s);
        QCOMPARE(a->relationship(), u"Friend"_s);
        QVERIFY(c->blocked());
        QCOMPARE(incoming->userIds(), QStringList { u"e"_s });
        QSignalSpy aChanges(a, &zuvo::RelationshipEntry::changed);
        QSignalSpy incomingChanges(incoming, &zuvo::RelationshipGroup::changed);

        f.sessionChanges(std::nullopt);
        // Without an entry the relationship is an empty text, not "None".
        QCOMPARE(a->relationship(), QString());
        QVERIFY(!c->blocked());
        QVERIFY(incoming->userIds().isEmpty());
        // One signal for the whole sign-out, although the map lost three entries.
        QCOMPARE(aChanges.count(), 1);
        QCOMPARE(incomingChanges.count(), 1);
        QVERIFY(f.friends->relationships().isEmpty());
        QVERIFY(f.friends->blockedUsers().isEmpty());
    }

    void relationshipEvents()
    {
        Fixture f({ { u"a"_s, u"Friend"_s }, { u"b"_s, u"Outgoing"_s } });
        // s is known to the snapshot only, k to the cache only, and n, used further down, to
        // neither.
        f.snapshotUsers.insert(u"s"_s, user(u"s"_s));
        f.cachedUsers.insert(u"k"_s, user(u"k"_s));
        QSignalSpy published(f.friends.get(), &FriendsController::stateChanged);

        f.publish(relationshipEvent(u"a"_s, u"None"_s));
        QCOMPARE(entries(*f.friends), (Relations { { u"b"_s, u"Outgoing"_s } }));

        // A new user's request is added and its record cached.
        f.publish(relationshipEvent(u"n"_s, u"Incoming"_s));
        QCOMPARE(f.friends->relationship(u"n"_s), u"Incoming"_s);
        QCOMPARE(f.cachedUsers.value(u"n"_s).username(), u"from-event"_s);

        // Users the snapshot or the cache know are never replaced by an event.
        f.publish(relationshipEvent(u"s"_s, u"Friend"_s));
        f.publish(relationshipEvent(u"k"_s, u"Blocked"_s));
        // The single write was for n. The events for s and k changed their relationships but left
        // the user records alone.
        QCOMPARE(f.cacheWrites, 1);
        QCOMPARE(f.cachedUsers.value(u"k"_s).username(), u"name-k"_s);
        QCOMPARE(f.friends->blockedUsers(), QStringList { u"k"_s });

        // Any other value removes, and "Outgoing" → "Friend" keeps the place.
        f.publish(relationshipEvent(u"b"_s, u"Friend"_s));
        f.publish(relationshipEvent(u"n"_s, u"User"_s));
        // b still comes first, now with its new value; n is gone; s and k follow in the order of
        // their events.
        QCOMPARE(entries(*f.friends),
                 (Relations {
                     { u"b"_s, u"Friend"_s }, { u"s"_s, u"Friend"_s }, { u"k"_s, u"Blocked"_s } }));
        // Six events were published, and each of them changed the map once.
        QCOMPARE(published.count(), 6);
    }

    void eventsThatChangeNothing_data()
    {
        QTest::addColumn<QString>("event");
        // A missing relationship must not be taken for "None", which would remove a.
        QTest::newRow("no relationship") << uR"({"type":"UserRelationship","user":{"_id":"a"}})"_s;
        QTest::newRow("no id")
            << uR"({"type":"UserRelationship","user":{"relationship":"None"}})"_s;
        QTest::newRow("user not an object") << uR"({"type":"UserRelationship","user":"a"})"_s;
        // Neither id has an entry, so there is nothing to remove and nothing to publish.
        QTest::newRow("wipe of unrelated users")
            << uR"({"type":"UserPlatformWipe","user_id":["x","y"]})"_s;
        QTest::newRow("wipe without ids") << uR"({"type":"UserPlatformWipe"})"_s;
        QTest::newRow("other type") << uR"({"type":"UserUpdate","id":"a"})"_s;
    }

    void eventsThatChangeNothing()
    {
        QFETCH(QString, event);
        Fixture f({ { u"a"_s, u"Friend"_s } });
        QSignalSpy published(f.friends.get(), &FriendsController::stateChanged);
        f.publish(json::parse(event.toStdString()).as_object());
        QCOMPARE(published.count(), 0);
        QCOMPARE(entries(*f.friends), (Relations { { u"a"_s, u"Friend"_s } }));
    }

    void platformWipeRemovesListedUsers()
    {
        Fixture f({ { u"a"_s, u"Friend"_s }, { u"b"_s, u"Blocked"_s }, { u"c"_s, u"Incoming"_s } });
        QSignalSpy blocked(f.friends.get(), &FriendsController::blockedUsersChanged);
        // x has no relationship and is passed over; b and c are removed although x stands between
        // them.
        f.publish(
            json::parse(R"({"type":"UserPlatformWipe","user_id":["b","x","c"]})").as_object());
        QCOMPARE(entries(*f.friends), (Relations { { u"a"_s, u"Friend"_s } }));
        // The list of blocked users changed once, by losing b.
        QCOMPARE(blocked.count(), 1);
    }

    // Each operation applies the server's answer or, failing, changes
    // nothing and says so.
    void operations()
    {
        Fixture f({ { u"a"_s, u"Incoming"_s }, { u"b"_s, u"Friend"_s }, { u"c"_s, u"Blocked"_s } });
        // b is known to the snapshot and a to the cache, which covers both places where the
        // answered user may already be held.
        f.snapshotUsers.insert(u"b"_s, user(u"b"_s));
        f.cachedUsers.insert(u"a"_s, user(u"a"_s, u"Incoming"_s));
        f.answers.insert(u"a"_s, user(u"a"_s, u"Friend"_s));
        f.answers.insert(u"b"_s, user(u"b"_s, u"Blocked"_s));

        QVERIFY(QCoro::waitFor(f.friends->accept(u"a"_s)));
        QCOMPARE(f.friends->relationship(u"a"_s), u"Friend"_s);
        QCOMPARE(f.cachedUsers.value(u"a"_s).relationship(),
                 u"Friend"_s); // the cached copy is replaced

        QSignalSpy blocked(f.friends.get(), &FriendsController::blockedUsersChanged);
        // Unlike the other operations, block() returns an optional text: nothing on success, a
        // message to show on failure.
        QCOMPARE(QCoro::waitFor(f.friends->block(u"b"_s)), std::nullopt);
        // b was already second in the map as a friend and keeps that place, so it comes before c.
        QCOMPARE(f.friends->blockedUsers(), (QStringList { u"b"_s, u"c"_s }));
        QCOMPARE(blocked.count(), 1);
        QVERIFY(!f.cachedUsers.contains(u"b"_s)); // the snapshot holds it

        QVERIFY(QCoro::waitFor(f.friends->unblock(u"c"_s))); // answered with "None"
        QVERIFY(!f.friends->relationships().contains(u"c"_s));
        // The server still answers "Friend" for a here, yet the entry goes: a removal that
        // succeeds drops it without regard to the relationship in the answer.
        QVERIFY(QCoro::waitFor(f.friends->remove(u"a"_s)));
        QCOMPARE(entries(*f.friends), (Relations { { u"b"_s, u"Blocked"_s } }));

        // From here on both ids are refused. b has an entry that must survive, and x has none that
        // might appear.
        f.failing = { u"b"_s, u"x"_s };
        QSignalSpy published(f.friends.get(), &FriendsController::stateChanged);
        QVERIFY(!QCoro::waitFor(f.friends->accept(u"x"_s)));
        QVERIFY(!QCoro::waitFor(f.friends->remove(u"b"_s)));
        QVERIFY(!QCoro::waitFor(f.friends->unblock(u"b"_s)));
        QCOMPARE(QCoro::waitFor(f.friends->block(u"x"_s)), u"屏蔽失败，请重试"_s);
        QCOMPARE(published.count(), 0);
        QCOMPARE(entries(*f.friends), (Relations { { u"b"_s, u"Blocked"_s } }));
        // Refused operations are in the log as well, which shows that they reached the server and
        // were not stopped earlier by the controller.
        QCOMPARE(f.calls,
                 (QStringList { u"accept:a"_s, u"block:b"_s, u"unblock:c"_s, u"remove:a"_s,
                                u"accept:x"_s, u"remove:b"_s, u"unblock:b"_s, u"block:x"_s }));
    }

    // A presence or status change republishes the same record: what was
    // blocked, accepted or received since stays. A record with other
    // relations, or another user, rebuilds the map.
    void sessionChangesKeepLocalRelationshipChanges()
    {
        // The record starts with a alone. Blocking b and the event for c change the controller's
        // map but not the relations in the record.
        Fixture f({ { u"a"_s, u"Friend"_s } });
        f.answers.insert(u"b"_s, user(u"b"_s, u"Blocked"_s));
        QCOMPARE(QCoro::waitFor(f.friends->block(u"b"_s)), std::nullopt);
        f.publish(relationshipEvent(u"c"_s, u"Incoming"_s));
        const Relations local { { u"a"_s, u"Friend"_s },
                                { u"b"_s, u"Blocked"_s },
                                { u"c"_s, u"Incoming"_s } };
        QSignalSpy published(f.friends.get(), &FriendsController::stateChanged);

        // copyWith() gives a record with the same relations, still just a. Rebuilding the map from
        // it would lose b and c, so the controller has to notice that the relations did not
        // change.
        f.sessionChanges(f.me->copyWith(true, u"Busy"_s));
        f.sessionChanges(f.me->copyWith(std::nullopt, u"Idle"_s));
        QCOMPARE(entries(*f.friends), local);
        QVERIFY(f.friends->isBlocked(u"b"_s));
        QCOMPARE(published.count(), 0);

        // A fetched record that holds the server's newer relations.
        const Relations fetched { { u"a"_s, u"Friend"_s },
                                  { u"b"_s, u"Blocked"_s },
                                  { u"d"_s, u"Outgoing"_s } };
        // This record has other relations than the one before, so it replaces the map entirely: d
        // comes in, and c goes although it was added locally.
        f.sessionChanges(user(u"me"_s, u"None"_s, fetched));
        QCOMPARE(entries(*f.friends), fetched);

        f.sessionChanges(std::nullopt);
        QVERIFY(f.friends->relationships().isEmpty());
        f.sessionChanges(user(u"other"_s, u"None"_s, { { u"z"_s, u"Friend"_s } }));
        QCOMPARE(entries(*f.friends), (Relations { { u"z"_s, u"Friend"_s } }));
        // The fetched record, the sign-out and the other user make three; the two status changes
        // published nothing.
        QCOMPARE(published.count(), 3);
    }

    // Unknown related users are fetched one at a time, each once in the
    // controller's life, even when the fetch failed.
    void ensureProfiles()
    {
        Fixture f({ { u"s"_s, u"Friend"_s },
                    { u"k"_s, u"Friend"_s },
                    { u"x"_s, u"Incoming"_s },
                    { u"n"_s, u"Outgoing"_s } });
        // With s in the snapshot and k in the cache, x and n are left to fetch, in the order of
        // the record.
        f.snapshotUsers.insert(u"s"_s, user(u"s"_s));
        f.cachedUsers.insert(u"k"_s, user(u"k"_s));
        f.failing = { u"x"_s };
        // Holds back the answer for x, so that the first run is still waiting for it when the
        // second one starts.
        f.hold = std::make_shared<zuvo::testing::StandinHold>();

        // One fetch at a time within a run; an overlapping run skips the
        // user being fetched.
        QCoro::Task<void> first = f.friends->ensureProfiles();
        // Runs the event loop until the request has reached the server; the answer stays held.
        QVERIFY(QTest::qWaitFor([&f] { return !f.calls.isEmpty(); }));
        QCOMPARE(f.calls, QStringList { u"fetch:x"_s });
        // x is already being fetched, so this run goes straight on to n.
        QCoro::Task<void> second = f.friends->ensureProfiles();
        QVERIFY(QTest::qWaitFor([&f] { return f.calls.size() == 2; }));
        QCOMPARE(f.calls, (QStringList { u"fetch:x"_s, u"fetch:n"_s }));
        f.hold->release();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        // Once x is answered, the first run comes to n and finds it taken by the second, so no
        // third request is made.
        QCOMPARE(f.calls, (QStringList { u"fetch:x"_s, u"fetch:n"_s }));
        QVERIFY(f.cachedUsers.contains(u"n"_s));
        QVERIFY(!f.cachedUsers.contains(u"x"_s));

        f.sessionChanges(std::nullopt);
        // x is related again and still in neither map, but its one attempt is used up, and signing
        // out in between does not give it back. Only y is new.
        f.sessionChanges(
            user(u"me"_s, u"None"_s, { { u"x"_s, u"Incoming"_s }, { u"y"_s, u"Friend"_s } }));
        // Later requests are answered at once, so the last run can finish without a release.
        f.hold.reset();
        QCoro::waitFor(f.friends->ensureProfiles());
        QCOMPARE(f.calls, (QStringList { u"fetch:x"_s, u"fetch:n"_s, u"fetch:y"_s }));
    }

    void contactsFriendsSortAndPhones()
    {
        ContactsFriendsController contacts;
        QVERIFY(contacts.state().users().isEmpty());
        QVERIFY(!contacts.state().loading());
        QVERIFY(!contacts.state().error());
        // Watches the model from here on and reports an inconsistent row change or signal as a
        // test failure.
        QAbstractItemModelTester tester(contacts.users(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy published(&contacts, &ContactsFriendsController::stateChanged);
        // Leaves the state as it is, so nothing is published.
        contacts.syncContacts();
        QCOMPARE(published.count(), 0);

        // user() would put "name-" in front of the username, and this test depends on the exact
        // names.
        auto named = [](const QString &id, const QString &name) {
            StoatUser::Fields fields;
            fields.id = id;
            fields.username = name;
            return StoatUser(std::move(fields));
        };
        // A phone is read from a username made of a small "u" and exactly 11 ASCII digits. Only id
        // 3 fits: 4 has ten digits, 5 has twelve, 6 ends in a letter, 7 starts with a capital and
        // 8 ends in a digit from another script.
        contacts.setMatched({ named(u"1"_s, u"Zed"_s), named(u"2"_s, u"amy"_s),
                              named(u"3"_s, u"u13800138000"_s), named(u"4"_s, u"u1380013800"_s),
                              named(u"5"_s, u"u138001380001"_s), named(u"6"_s, u"u1380013800x"_s),
                              named(u"7"_s, u"U13800138000"_s), named(u"8"_s, u"u1380013800٣"_s) });
        QCOMPARE(published.count(), 1);
        QStringList order;
        for (const StoatUser &user : contacts.state().users())
            order.append(user.username());
        // Sorted without regard to case: by character code, "U13800138000" and "Zed" would come
        // before "amy". The two names that differ only in case stand in the order they were given,
        // 3 before 7, and a name that is the beginning of another comes first.
        QCOMPARE(
            order,
            (QStringList { u"amy"_s, u"u1380013800"_s, u"u13800138000"_s, u"U13800138000"_s,
                           u"u138001380001"_s, u"u1380013800x"_s, u"u1380013800٣"_s, u"Zed"_s }));
        QCOMPARE(contacts.state().phones().entries(), (Relations { { u"3"_s, u"13800138000"_s } }));
        // The list shows the same rows, with the phone of each.
        zuvo::ContactsFriendsModel *model = contacts.users();
        QCOMPARE(model->rowCount(), 8);
        QCOMPARE(model->index(0).data(zuvo::ContactsFriendsModel::UsernameRole), u"amy"_s);
        QCOMPARE(model->index(2).data(zuvo::ContactsFriendsModel::UserIdRole), u"3"_s);
        // Row 2 after sorting is id 3, the one user with a phone; other rows give an empty text
        // for this role.
        QCOMPARE(model->index(2).data(zuvo::ContactsFriendsModel::PhoneRole), u"13800138000"_s);
        QCOMPARE(model->index(0).data(zuvo::ContactsFriendsModel::PhoneRole), QString());
        // Zed was passed in first and is now last, so the whole user object moved along with its
        // row.
        QCOMPARE(model->index(7).data(zuvo::ContactsFriendsModel::UserRole).value<StoatUser>().id(),
                 u"1"_s);
        QVERIFY(!contacts.state().loading());
        QVERIFY(!contacts.state().hasError());
    }
};

QTEST_GUILESS_MAIN(TestFriendsController)
#include "tst_friends_controller.moc"
