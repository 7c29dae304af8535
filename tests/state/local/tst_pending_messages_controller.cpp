/*
 * Exercises a stored queue of outgoing messages: adding, removing, restoring after a restart, and
 * flushing through a scripted sender that stands in for the network. Most cases build a Fixture,
 * which seeds a test store before creating the controller, and then compare up to three views of
 * one queue: the nonces the sender was given, the controller's state, and the JSON held under
 * queueKey. Messages are told apart by nonce throughout. Cases about overlap start a coroutine,
 * change the sender or the store while it is pending, and only then wait for it.
 */
#include "core/models/json_reader.h"
#include "held_secure_store.h"
#include "state/local/message_sender.h"
#include "state/local/pending_messages_controller.h"

#include <QCoro/QCoroTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>
#include <chrono>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using zuvo::MessageSendError;
using zuvo::PendingMessage;
using zuvo::PendingMessagesController;
using zuvo::SendFailure;

namespace {

// The key under which the controller is expected to keep its queue. Seeding and reading back both
// use it, and the warning expected in failedQueueWriteKeepsTheQueue contains the same text.
const QString queueKey = u"pending_messages"_s;

// Records every attempt; answers after a turn of the event loop with the
// failure scripted for the nonce, if any.
class FakeSender final : public zuvo::MessageSender
{
public:
    // A scripted outcome for one nonce. A nonce without an entry succeeds, and foreignError wins
    // over status when both are set.
    struct Failure
    {
        std::optional<int> status; // none: no answer
        bool foreignError = false; // not the HTTP client's error at all
    };

    // Tests change this between or during flushes to switch accounts, and clear it to stand for
    // being signed out. It starts as u1, the default author of message().
    QString userId = u"u1"_s;
    // Entries are not used up by a failure, so a nonce keeps failing on each attempt until the
    // test clears the table.
    QHash<QString, Failure> failures;
    // Failed attempts are recorded too, in call order; a message tried twice is listed twice.
    QList<PendingMessage> attempts;
    // Runs inside sendMessage before it suspends, so whatever it changes is already in place when
    // the controller sees the outcome of that send.
    std::function<void(const PendingMessage &)> onSend;

    QString signedInUserId() const override { return userId; }

    // The message is taken by value because the coroutine reads it again after suspending, when a
    // reference to the caller's object could have gone stale.
    QCoro::Task<void> sendMessage(PendingMessage message) override
    {
        attempts.append(message);
        if (onSend)
            onSend(message);
        // The suspension keeps the send in flight for a while, which lets a second flush overlap
        // it. The failure is looked up only afterwards.
        co_await QCoro::sleepFor(1ms);
        const auto failure = failures.constFind(message.nonce());
        // A missing entry means success and must stay distinct from an entry without a status,
        // which means no answer. Looking up with value() would merge the two, as a default Failure
        // has no status.
        if (failure == failures.cend())
            co_return;
        // Deliberately not a MessageSendError, to check that a flush also copes with error types
        // it has no status for.
        if (failure->foreignError)
            throw std::runtime_error("unexpected");
        throw MessageSendError(failure->status);
    }

    QStringList attemptedNonces() const
    {
        QStringList nonces;
        for (const PendingMessage &message : attempts)
            nonces.append(message.nonce());
        return nonces;
    }
};

// The content follows from the nonce: "n" gives "text n". The default author matches FakeSender's
// initial user, so a flush sends the message unless told otherwise; pass QString() for an entry
// without an author.
PendingMessage message(const QString &nonce, const QString &authorId = u"u1"_s)
{
    return PendingMessage(PendingMessage::Fields {
        .channelId = u"c1"_s,
        .content = u"text "_s + nonce,
        .nonce = nonce,
        .replies = {},
        .attachmentIds = {},
        .authorId = authorId,
    });
}

// Keeps queue order, so comparing the result checks the sequence as well as the membership.
QStringList noncesOf(const QList<PendingMessage> &queue)
{
    QStringList nonces;
    for (const PendingMessage &entry : queue)
        nonces.append(entry.nonce());
    return nonces;
}

// Builds seed text with toJson, so it has the format that fromJson reads back. Text that toJson
// would not produce is written out by hand in the tests.
QString storedJson(const QList<PendingMessage> &queue)
{
    boost::json::array array;
    for (const PendingMessage &entry : queue)
        array.emplace_back(entry.toJson());
    return QString::fromStdString(boost::json::serialize(array));
}

// Gives an empty list both when nothing is stored and when an empty array is. Any stored text has
// to be a JSON array of readable entries, so call this once the controller has written its own
// queue.
QStringList storedNonces(const zuvo::testing::HeldSecureStore &store)
{
    const std::optional<QString> text = store.stored(queueKey);
    if (!text)
        return {};
    QStringList nonces;
    const boost::json::value root = boost::json::parse(text->toStdString());
    for (const boost::json::value &element : root.as_array())
        nonces.append(PendingMessage::fromJson(element).nonce());
    return nonces;
}

// A controller over its own store, restored from `stored` (none: nothing
// stored).
struct Fixture
{
    // Holds two handles: `storage` goes to the controller, while `store` lets the test seed,
    // inspect, hold or fail it. Being declared before the controller, this and the sender are
    // destroyed after it.
    zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
    std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>();
    // A pointer, because the controller can only be built in the constructor body, after the store
    // is seeded.
    std::unique_ptr<PendingMessagesController> controller;

    explicit Fixture(const std::optional<QString> &stored = std::nullopt,
                     bool waitForRestore = true)
    {
        // Seeding comes first so that the restore finds the text whenever it begins. An empty
        // string still counts as stored text; only nullopt leaves the store untouched.
        if (stored)
            held.store->seed(queueKey, *stored);
        controller = std::make_unique<PendingMessagesController>(held.storage, sender);
        if (waitForRestore)
            QVERIFY(zuvo::testing::waitUntilRestored(*controller));
    }

    // waitFor runs the event loop until the coroutine ends, so timers such as the sender's can
    // fire, and the outcome is settled when this returns.
    void enqueue(const PendingMessage &entry) { QCoro::waitFor(controller->enqueue(entry)); }
    void flush() { QCoro::waitFor(controller->flush()); }
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. Each row builds its own objects, so no queue carries over.
class TestPendingMessagesController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageJsonKeepsKeyOrderAndAuthor()
    {
        const PendingMessage full(PendingMessage::Fields {
            .channelId = u"c9"_s,
            .content = u""_s,
            .nonce = u"n-1"_s,
            .replies = { u"r1"_s, u"r2"_s },
            .attachmentIds = { u"a1"_s },
            .authorId = u"u7"_s,
        });
        // Compared as text because the order of the keys matters here, which comparing parsed
        // objects would not reveal.
        QCOMPARE(
            QString::fromStdString(boost::json::serialize(full.toJson())),
            uR"({"channelId":"c9","content":"","nonce":"n-1","replies":["r1","r2"],"attachmentIds":["a1"],"authorId":"u7"})"_s);
        // An empty author leaves its key out altogether, whereas empty lists are still written as
        // [].
        QCOMPARE(
            QString::fromStdString(boost::json::serialize(message(u"n"_s, QString()).toJson())),
            uR"({"channelId":"c1","content":"text n","nonce":"n","replies":[],"attachmentIds":[]})"_s);

        const PendingMessage read = PendingMessage::fromJson(full.toJson());
        QCOMPARE(read.replies(), full.replies());
        QCOMPARE(read.attachmentIds(), full.attachmentIds());
        QCOMPARE(read.authorId(), u"u7"_s);

        // Older entries: no lists, no author; list elements of other kinds
        // become text.
        const PendingMessage old = PendingMessage::fromJson(
            boost::json::parse(R"({"channelId":"c","nonce":"n","attachmentIds":[5,null]})"));
        QCOMPARE(old.content(), QString());
        QCOMPARE(old.replies(), QStringList());
        // Elements that are not strings are kept as their JSON text: 5 becomes "5" and null
        // becomes "null".
        QCOMPARE(old.attachmentIds(), (QStringList { u"5"_s, u"null"_s }));
        QCOMPARE(old.authorId(), QString());
    }

    // Each row gives one field the wrong kind. The leniency shown to list elements does not extend
    // to fields: a 5 inside attachmentIds is converted, a 5 as content is an error.
    void messageJsonRejectsWrongKinds_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("number content") << uR"({"nonce":"n","content":5})"_s;
        QTest::newRow("object replies") << uR"({"nonce":"n","replies":{"id":"r"}})"_s;
        QTest::newRow("array channel") << uR"({"nonce":"n","channelId":["c"]})"_s;
        QTest::newRow("number author") << uR"({"nonce":"n","authorId":1})"_s;
    }

    void messageJsonRejectsWrongKinds()
    {
        QFETCH(QString, json);
        // Every row is valid JSON, so the exception comes from fromJson and not from the parser.
        QVERIFY_THROWS_EXCEPTION(zuvo::JsonTypeError,
                                 PendingMessage::fromJson(boost::json::parse(json.toStdString())));
    }

    // Refused means a retry cannot help, and Transient means the message is worth keeping. Among
    // the rows, 4xx is refused except for 401, 408 and 429; no answer and 5xx are transient. The
    // 499 and 500 rows pin the boundary between the two ranges.
    void classifiesFailures_data()
    {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<SendFailure>("expected");
        QTest::newRow("no answer") << std::optional<int>() << SendFailure::Transient;
        QTest::newRow("400") << std::optional<int>(400) << SendFailure::Refused;
        QTest::newRow("401 session") << std::optional<int>(401) << SendFailure::Transient;
        QTest::newRow("403") << std::optional<int>(403) << SendFailure::Refused;
        QTest::newRow("404") << std::optional<int>(404) << SendFailure::Refused;
        QTest::newRow("408") << std::optional<int>(408) << SendFailure::Transient;
        QTest::newRow("422 content filter") << std::optional<int>(422) << SendFailure::Refused;
        QTest::newRow("429") << std::optional<int>(429) << SendFailure::Transient;
        QTest::newRow("499") << std::optional<int>(499) << SendFailure::Refused;
        QTest::newRow("500") << std::optional<int>(500) << SendFailure::Transient;
        QTest::newRow("503") << std::optional<int>(503) << SendFailure::Transient;
    }

    void classifiesFailures()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(SendFailure, expected);
        QCOMPARE(zuvo::classifySendFailure(status), expected);
    }

    void queueSurvivesRestart()
    {
        Fixture first;
        first.enqueue(message(u"a"_s));
        first.enqueue(PendingMessage(PendingMessage::Fields {
            .channelId = u"c2"_s,
            .content = QString(),
            .nonce = u"b"_s,
            .replies = { u"r"_s },
            .attachmentIds = { u"f1"_s, u"f2"_s },
            .authorId = u"u1"_s,
        }));
        // The queue must be in the store as soon as enqueue completes, without any flush or
        // shutdown step.
        QCOMPARE(storedNonces(*first.held.store), (QStringList { u"a"_s, u"b"_s }));

        // Stands for the restart: a second controller reads the same storage and must rebuild the
        // queue from the stored text alone.
        PendingMessagesController second(first.held.storage, first.sender);
        QVERIFY(zuvo::testing::waitUntilRestored(second));
        QCOMPARE(noncesOf(second.state()), (QStringList { u"a"_s, u"b"_s }));
        QCOMPARE(second.state().at(1).channelId(), u"c2"_s);
        QCOMPARE(second.state().at(1).content(), QString());
        QCOMPARE(second.state().at(1).replies(), QStringList { u"r"_s });
        QCOMPARE(second.state().at(1).attachmentIds(), (QStringList { u"f1"_s, u"f2"_s }));
        QCOMPARE(second.state().at(1).authorId(), u"u1"_s);
    }

    // Of the five elements, only the first and last are readable; the others are an object with
    // numeric content, a string and a number. One bad entry must not cost the user the good ones
    // around it.
    void unreadableEntryIsSkipped()
    {
        const QString stored
            = uR"([{"channelId":"c","nonce":"a"},{"nonce":"bad","content":5},"text",7,)"
              uR"({"channelId":"c","nonce":"c"}])"_s;
        // Has to be registered before the Fixture is built, as the restore that logs the warning
        // runs during its construction. The test fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, "skipped an unreadable queued message");
        Fixture fixture(stored);
        QCOMPARE(noncesOf(fixture.controller->state()), (QStringList { u"a"_s, u"c"_s }));
        // Restoring alone does not rewrite the store, so the skipped entries are still there at
        // this point.
        QCOMPARE(fixture.held.store->stored(queueKey), stored);
    }

    // Covers text that does not parse, JSON that is not an array, and empty text.
    void storedTextThatIsNoQueueIsIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << u"[{"_s;
        QTest::newRow("object") << uR"({"nonce":"a"})"_s;
        QTest::newRow("empty") << QString();
    }

    void storedTextThatIsNoQueueIsIgnored()
    {
        QFETCH(QString, stored);
        Fixture fixture(stored);
        QVERIFY(fixture.controller->state().isEmpty());
        QCOMPARE(fixture.held.store->stored(queueKey), stored);

        // The unusable text stays until the queue first changes; this enqueue then replaces it
        // with a proper array.
        fixture.enqueue(message(u"n"_s));
        QCOMPARE(storedNonces(*fixture.held.store), QStringList { u"n"_s });
    }

    void enqueueKeepsNoncesUniqueAndStampsAuthor()
    {
        Fixture fixture;
        fixture.enqueue(message(u"a"_s, QString()));
        fixture.enqueue(message(u"b"_s, u"u2"_s));
        // Attached after the first two messages, so it counts only signals caused by the
        // duplicate.
        QSignalSpy changes(fixture.controller.get(), &PendingMessagesController::stateChanged);
        // The nonce "a" is already queued: the earlier entry stays in place and no change is
        // announced.
        fixture.enqueue(message(u"a"_s));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(noncesOf(fixture.controller->state()), (QStringList { u"a"_s, u"b"_s }));
        // Written while u1 was signed in; an explicit author is kept.
        QCOMPARE(fixture.controller->state().at(0).authorId(), u"u1"_s);
        QCOMPARE(fixture.controller->state().at(1).authorId(), u"u2"_s);

        QCoro::waitFor(fixture.controller->dequeue(u"a"_s));
        // Removing an unknown nonce must complete normally and leave the queue as it was.
        QCoro::waitFor(fixture.controller->dequeue(u"missing"_s));
        QCOMPARE(noncesOf(fixture.controller->state()), QStringList { u"b"_s });
        QCOMPARE(storedNonces(*fixture.held.store), QStringList { u"b"_s });
    }

    // The status applies to m2, the middle of three messages. A refused m2 is dropped and the pass
    // goes on to m3, leaving nothing. With a transient failure such as 500, m1 is sent and
    // removed, m2 stays, and m3 is not even tried, so messages cannot overtake each other.
    void flushHandlesFailures_data()
    {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<bool>("foreignError");
        QTest::addColumn<QStringList>("attempted");
        QTest::addColumn<QStringList>("left");

        const QStringList all { u"m1"_s, u"m2"_s, u"m3"_s };
        const QStringList heldBack { u"m2"_s, u"m3"_s };
        const QStringList upToSecond { u"m1"_s, u"m2"_s };
        QTest::newRow("all sent") << std::optional<int>(200) << false << all << QStringList();
        QTest::newRow("content filter drops")
            << std::optional<int>(422) << false << all << QStringList();
        QTest::newRow("permanent 403 drops")
            << std::optional<int>(403) << false << all << QStringList();
        QTest::newRow("permanent 400 drops")
            << std::optional<int>(400) << false << all << QStringList();
        QTest::newRow("500 holds back")
            << std::optional<int>(500) << false << upToSecond << heldBack;
        QTest::newRow("429 holds back")
            << std::optional<int>(429) << false << upToSecond << heldBack;
        QTest::newRow("408 holds back")
            << std::optional<int>(408) << false << upToSecond << heldBack;
        QTest::newRow("401 holds back")
            << std::optional<int>(401) << false << upToSecond << heldBack;
        QTest::newRow("no answer holds back")
            << std::optional<int>() << false << upToSecond << heldBack;
        // The status has no effect in this row, because the sender checks foreignError first.
        QTest::newRow("other error holds back")
            << std::optional<int>() << true << upToSecond << heldBack;
    }

    void flushHandlesFailures()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(bool, foreignError);
        QFETCH(QStringList, attempted);
        QFETCH(QStringList, left);

        Fixture fixture;
        for (const QString &nonce : { u"m1"_s, u"m2"_s, u"m3"_s })
            fixture.enqueue(message(nonce));
        // 200 marks the row without a failure; scripting it would make the sender throw. An empty
        // optional also differs from 200, so the no-answer rows do get their entry.
        if (status != 200)
            fixture.sender->failures.insert(u"m2"_s, { status, foreignError });
        fixture.flush();

        QCOMPARE(fixture.sender->attemptedNonces(), attempted);
        QCOMPARE(noncesOf(fixture.controller->state()), left);
        QCOMPARE(storedNonces(*fixture.held.store), left);
        // The flag must be reset after a failed pass as well, not just after a complete one.
        QVERIFY(!fixture.controller->flushing());
    }

    void nextFlushStartsWithHeldBackMessage()
    {
        Fixture fixture;
        for (const QString &nonce : { u"m1"_s, u"m2"_s, u"m3"_s })
            fixture.enqueue(message(nonce));
        fixture.sender->failures.insert(u"m2"_s, { 500, false });
        fixture.flush();
        // Clearing the failures lets m2 through, and clearing the attempts leaves only the second
        // pass to compare. m1 must not reappear, as it was removed when its send succeeded.
        fixture.sender->failures.clear();
        fixture.sender->attempts.clear();
        fixture.flush();
        QCOMPARE(fixture.sender->attemptedNonces(), (QStringList { u"m2"_s, u"m3"_s }));
        QVERIFY(fixture.controller->state().isEmpty());
    }

    void resendKeepsNonceContentAndAttachments()
    {
        Fixture fixture;
        // Has an attachment but no text, so it also shows that empty content does not keep a
        // message from being sent.
        const PendingMessage voice(PendingMessage::Fields {
            .channelId = u"c5"_s,
            .content = QString(),
            .nonce = u"n5"_s,
            .replies = { u"r1"_s },
            .attachmentIds = { u"file"_s },
            .authorId = u"u1"_s,
        });
        fixture.enqueue(voice);
        fixture.flush();
        QCOMPARE(fixture.sender->attempts.size(), 1);
        const PendingMessage sent = fixture.sender->attempts.first();
        QCOMPARE(sent.channelId(), u"c5"_s);
        QCOMPARE(sent.nonce(), u"n5"_s);
        QCOMPARE(sent.content(), QString());
        QCOMPARE(sent.replies(), QStringList { u"r1"_s });
        QCOMPARE(sent.attachmentIds(), QStringList { u"file"_s });
    }

    void concurrentFlushesSendEachMessageOnce()
    {
        Fixture fixture;
        fixture.enqueue(message(u"m1"_s));
        fixture.enqueue(message(u"m2"_s));
        // QCoro tasks start running when called, so both flushes are under way before either is
        // awaited. If the second made a pass of its own, m1 would be attempted twice.
        auto first = fixture.controller->flush();
        auto second = fixture.controller->flush();
        QCoro::waitFor(std::move(second));
        QCoro::waitFor(std::move(first));
        QCOMPARE(fixture.sender->attemptedNonces(), (QStringList { u"m1"_s, u"m2"_s }));
        QVERIFY(fixture.controller->state().isEmpty());
    }

    void flushSendsOnlyTheSignedInUsersMessages()
    {
        Fixture fixture;
        fixture.enqueue(message(u"a1"_s, u"u1"_s));
        // Placed between two messages of u1 on purpose: another user's message is passed over and
        // does not stop the pass, unlike a transient failure.
        fixture.enqueue(message(u"b1"_s, u"u2"_s));
        fixture.enqueue(message(u"a2"_s, u"u1"_s));
        fixture.flush();
        QCOMPARE(fixture.sender->attemptedNonces(), (QStringList { u"a1"_s, u"a2"_s }));
        QCOMPARE(noncesOf(fixture.controller->state()), QStringList { u"b1"_s });

        fixture.sender->userId = u"u2"_s;
        fixture.flush();
        // The attempts were not cleared, so the list holds both passes: a1 and a2 from the first,
        // b1 from the second.
        QCOMPARE(fixture.sender->attemptedNonces(), (QStringList { u"a1"_s, u"a2"_s, u"b1"_s }));
        QVERIFY(fixture.controller->state().isEmpty());
    }

    void storedEntriesWithoutAuthorGoToTheFirstUser()
    {
        // Written by a version that did not record authors.
        Fixture fixture(
            uR"([{"channelId":"c","nonce":"old1"},{"channelId":"c","nonce":"old2"}])"_s);
        // Keeps old2 in the queue after the flush, so that the author given to it can be checked.
        fixture.sender->failures.insert(u"old2"_s, { 503, false });
        fixture.flush();
        QCOMPARE(fixture.sender->attemptedNonces(), (QStringList { u"old1"_s, u"old2"_s }));
        QCOMPARE(noncesOf(fixture.controller->state()), QStringList { u"old2"_s });
        QCOMPARE(fixture.controller->state().first().authorId(), u"u1"_s);
        // The new author must reach the store as well, or after a restart the entry could go to a
        // different user.
        QVERIFY(fixture.held.store->stored(queueKey)->contains(uR"("authorId":"u1")"_s));

        fixture.sender->failures.clear();
        fixture.sender->attempts.clear();
        // old2 now belongs to u1, so a flush for u2 neither sends it nor takes it over.
        fixture.sender->userId = u"u2"_s;
        fixture.flush();
        QVERIFY(fixture.sender->attempts.isEmpty());
        QCOMPARE(noncesOf(fixture.controller->state()), QStringList { u"old2"_s });
    }

    void passEndsWhenTheSessionChanges()
    {
        Fixture fixture;
        fixture.enqueue(message(u"m1"_s));
        fixture.enqueue(message(u"m2"_s));
        // Another account signs in while the first message is on its way.
        fixture.sender->onSend = [sender = fixture.sender.get()](const PendingMessage &) {
            // Runs during the send of m1, which still succeeds and leaves the queue. m2 was
            // written by u1 and must not go out under u2, so it stays. The lambda holds a plain
            // pointer because a shared one, stored inside the sender itself, would keep it alive
            // forever.
            sender->userId = u"u2"_s;
        };
        fixture.flush();
        QCOMPARE(fixture.sender->attemptedNonces(), QStringList { u"m1"_s });
        QCOMPARE(noncesOf(fixture.controller->state()), QStringList { u"m2"_s });
        QVERIFY(!fixture.controller->flushing());
    }

    void nothingIsSentWhileSignedOut()
    {
        Fixture fixture(storedJson({ message(u"old"_s, QString()) }));
        fixture.sender->userId.clear();
        fixture.flush();
        QVERIFY(fixture.sender->attempts.isEmpty());
        // With nobody signed in there is no user to assign, so the entry stays without an author
        // and remains open to whoever signs in first.
        QCOMPARE(fixture.controller->state().first().authorId(), QString());
    }

    void firstFlushSendsWhatWasStored()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(queueKey, storedJson({ message(u"m1"_s), message(u"m2"_s) }));
        // Reads are held before the controller exists, so its restore cannot finish early. Fixture
        // does not fit here, since it offers no point between creating the store and building the
        // controller.
        held.store->holdReads = true;
        auto sender = std::make_shared<FakeSender>();
        PendingMessagesController controller(held.storage, sender);

        auto flush = controller.flush();
        // Gives the event loop time to run, so that a send made before the restore would show up
        // in the attempts.
        QTest::qWait(5);
        QVERIFY(!controller.isRestored());
        QVERIFY(sender->attempts.isEmpty());
        // Must come before waitFor: the flush depends on the restore, which cannot finish while
        // reads are held.
        held.store->holdReads = false;
        QCoro::waitFor(std::move(flush));
        QCOMPARE(sender->attemptedNonces(), (QStringList { u"m1"_s, u"m2"_s }));
        QVERIFY(controller.state().isEmpty());
    }

    void changesBeforeRestoreBuildOnTheStoredQueue()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(queueKey, storedJson({ message(u"m1"_s), message(u"m2"_s) }));
        held.store->holdReads = true;
        PendingMessagesController controller(held.storage, std::make_shared<FakeSender>());

        // All three changes are requested before the stored queue is known. Applied to m1, m2 they
        // give m1, m2, m3, then m2, m3, and the last one is a duplicate. Applied to an empty queue
        // they would give m3, m2 instead, which the comparisons below would catch.
        auto enqueue = controller.enqueue(message(u"m3"_s));
        auto dequeue = controller.dequeue(u"m1"_s);
        auto duplicate = controller.enqueue(message(u"m2"_s));
        QTest::qWait(5);
        // The pending changes must not show in the state before the restore has finished.
        QVERIFY(controller.state().isEmpty());
        held.store->holdReads = false;
        QCoro::waitFor(std::move(enqueue));
        QCoro::waitFor(std::move(dequeue));
        QCoro::waitFor(std::move(duplicate));
        QCOMPARE(noncesOf(controller.state()), (QStringList { u"m2"_s, u"m3"_s }));
        QCOMPARE(storedNonces(*held.store), (QStringList { u"m2"_s, u"m3"_s }));
    }

    void failedQueueWriteKeepsTheQueue()
    {
        Fixture fixture;
        fixture.held.store->failWrites = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"secure storage failed"_s));
        // Expected twice, matching the two changes to the queue: adding m1 and removing it once
        // sent. Each ignoreMessage call covers a single message.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"could not store pending_messages"_s));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"could not store pending_messages"_s));
        fixture.enqueue(message(u"m1"_s));
        // A failed write does not undo the change in memory, so the message can still be sent in
        // this session.
        QCOMPARE(noncesOf(fixture.controller->state()), QStringList { u"m1"_s });
        fixture.flush();
        QCOMPARE(fixture.sender->attemptedNonces(), QStringList { u"m1"_s });
        QVERIFY(fixture.controller->state().isEmpty());
    }
};

// Provides the application object and event loop that the QCoro timers need, without a GUI. The
// .moc include after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPendingMessagesController)
#include "tst_pending_messages_controller.moc"
