/*
 * Checks how the chat timeline model merges, orders and describes messages, driving it through its
 * public calls and reading back rows, roles and signals. Row 0 is the newest message, so lists
 * passed to the model run from newest to oldest. Each test gets a fresh model that already knows
 * the signed-in user's id, and loads its rows first. Spies are created after that load, so they
 * record only what later calls emit. Messages are built at fixed offsets from one local time,
 * which keeps grouping and day changes predictable.
 */
#include "chat_test_messages.h"
#include "features/chat/chat_timeline_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

const QString self = u"SELF"_s;
const QString other = u"OTHER"_s;
// Local time, because the expected day dividers are calendar dates. Starting at midday leaves room
// for the offsets used here, at most an hour either way, without leaving 5 March.
const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime);

QVariant role(const ChatTimelineModel &model, int row, ChatTimelineModel::Role role)
{
    return model.data(model.index(row), role);
}

// Stands for a message sent but not yet confirmed: authored by the signed-in user, pending, with
// an id derived from the nonce. localCopy("N1") has the id "local-N1". The echo carries a
// different id, so the nonce is the only link between the two.
StoatMessage localCopy(const QString &nonce)
{
    StoatMessage::Fields fields;
    fields.id = u"local-"_s + nonce;
    fields.channelId = u"C1"_s;
    fields.authorId = self;
    fields.nonce = nonce;
    fields.pending = true;
    return StoatMessage(std::move(fields));
}

} // namespace

// QtTest runs each private slot as a test, apart from init and cleanup, which surround every run,
// and the slots ending in _data, which supply rows to the slot of the same name.
class TestChatTimelineModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        model = std::make_unique<ChatTimelineModel>();
        // Watches the model's signals and structure during the whole test, so a wrong insert or
        // remove notification fails the run even when the final rows look right.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Must precede the messages: recognising an own echo depends on knowing whose id is the
        // signed-in one.
        model->setSelfId(self);
    }
    void cleanup()
    {
        // The tester refers to the model without owning it, so it has to go first.
        tester.reset();
        model.reset();
    }

    void olderPagesMergeById()
    {
        const StoatMessage a = messageAt(noon, other, u"C1"_s, 3);
        const StoatMessage b = messageAt(noon.addSecs(-60), other, u"C1"_s, 2);
        const StoatMessage c = messageAt(noon.addSecs(-120), other, u"C1"_s, 1);
        model->resetTo({ a, b });
        // Merging an older page must insert rows, not reset the model; a reset would make an
        // attached view drop its state, such as the scroll position.
        QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
        // The page overlaps the loaded rows with b and repeats c within itself. Only one message
        // is new, so the result is 1 and the row count goes from 2 to 3.
        QCOMPARE(model->appendOlder({ b, c, c }), 1);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->messages().at(2).id(), c.id());
        // A page with nothing new returns 0 and leaves the rows alone.
        QCOMPARE(model->appendOlder({ a, b }), 0);
        QCOMPARE(resets.count(), 0);
    }

    // Only the signed-in user's echo replaces a local copy by its nonce.
    void incomingMessageAndNonces_data()
    {
        QTest::addColumn<QString>("author");
        // Whether the loaded message is an unconfirmed local copy or one that came from the
        // server; both carry the nonce N1.
        QTest::addColumn<bool>("loadedIsLocal");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("own echo replaces the local copy") << self << true << true;
        QTest::newRow("another author reusing the nonce") << other << true << false;
        QTest::newRow("a server message with the nonce") << self << false << false;
    }
    void incomingMessageAndNonces()
    {
        QFETCH(QString, author);
        QFETCH(bool, loadedIsLocal);
        QFETCH(bool, replaced);
        const StoatMessage older = messageAt(noon.addSecs(-60), other, u"C1"_s, 1);
        // The two variants differ in id and pending state but share author and nonce, so the nonce
        // alone cannot justify a replacement.
        const StoatMessage loaded = loadedIsLocal
            ? localCopy(u"N1"_s)
            : withFields(messageAt(noon, self, u"C1"_s, 2),
                         [](StoatMessage::Fields &f) { f.nonce = u"N1"_s; });
        model->resetTo({ loaded, older });
        QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

        const StoatMessage echo = withFields(messageAt(noon.addSecs(1), author, u"C1"_s, 3),
                                             [](StoatMessage::Fields &f) { f.nonce = u"N1"_s; });
        model->applyIncoming(echo);
        // Two rows are loaded. A replacement keeps the count at 2, while an echo that matches no
        // local copy is added and makes it 3.
        QCOMPARE(model->rowCount(), replaced ? 2 : 3);
        QCOMPARE(model->messages().constFirst().id(), echo.id());
        // A negative index means the id is gone, which is expected exactly when the local copy was
        // replaced.
        QCOMPARE(model->indexOfId(loaded.id()) >= 0, !replaced);
        QCOMPARE(role(*model, 0, ChatTimelineModel::PendingRole).toBool(), false);

        // The same message again changes nothing.
        model->applyIncoming(echo);
        QCOMPARE(model->rowCount(), replaced ? 2 : 3);
        QCOMPARE(resets.count(), 0);
    }

    // Two messages sent in a row: "a" stays above "b" whatever order their
    // echoes arrive in, and whether the first page arrives before the echoes,
    // after them or holding them.
    void sendsInARowKeepTheirOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("echoes in send order") << QStringList { u"echo a"_s, u"echo b"_s };
        // The telling case: if an echo were simply put at row 0, a would arrive last and end up
        // newer than b.
        QTest::newRow("echoes reversed") << QStringList { u"echo b"_s, u"echo a"_s };
        // This page holds neither echo, so both local copies must survive it for the later echoes
        // to replace.
        QTest::newRow("page, then echoes") << QStringList { u"page"_s, u"echo b"_s, u"echo a"_s };
        QTest::newRow("echo, page holding it, echo")
            << QStringList { u"echo a"_s, u"page a"_s, u"echo b"_s };
        // Both rows are already confirmed when the page brings the same ids again, so they must
        // not be doubled.
        QTest::newRow("page holding both after the echoes")
            << QStringList { u"echo b"_s, u"echo a"_s, u"page a b"_s };
    }
    void sendsInARowKeepTheirOrder()
    {
        QFETCH(QStringList, steps);
        const StoatMessage older = messageAt(noon.addSecs(-60), other, u"C1"_s, 1);
        model->resetTo({ older });
        model->insertLocal(
            withFields(localCopy(u"Na"_s), [](StoatMessage::Fields &f) { f.content = u"a"_s; }));
        model->insertLocal(
            withFields(localCopy(u"Nb"_s), [](StoatMessage::Fields &f) { f.content = u"b"_s; }));
        // Builds the nonce from the text, so "a" gives "Na" and matches the local copy inserted
        // above. Both echoes carry the same time, so their times cannot settle the order.
        const auto echo = [](const QString &text, int seq) {
            return withFields(messageAt(noon, self, u"C1"_s, seq), [&](StoatMessage::Fields &f) {
                f.content = text;
                f.nonce = u"N"_s + text;
            });
        };
        const StoatMessage a = echo(u"a"_s, 2);
        const StoatMessage b = echo(u"b"_s, 3);
        // Replays the steps in order. The final else takes every name not matched before it, so a
        // new kind of step needs its own branch.
        for (const QString &step : std::as_const(steps)) {
            if (step == u"echo a"_s)
                model->applyIncoming(a);
            else if (step == u"echo b"_s)
                model->applyIncoming(b);
            else if (step == u"page"_s)
                model->resetToKeepingLocal({ older });
            else if (step == u"page a"_s)
                model->resetToKeepingLocal({ a, older });
            else
                model->resetToKeepingLocal({ b, a, older });
        }
        // Two sends and one older message, with no duplicates. Rows count from the newest, so a
        // being above b on screen means a has the higher row.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->messages().at(0).id(), b.id());
        QCOMPARE(model->messages().at(1).id(), a.id());
        QCOMPARE(model->messages().at(2).id(), older.id());
    }

    // A local copy still waiting, or failed, outlives a first page that
    // does not hold its echo.
    void firstPageKeepsLocalCopies()
    {
        const StoatMessage older = messageAt(noon.addSecs(-60), other, u"C1"_s, 1);
        model->resetTo({ older });
        model->insertLocal(localCopy(u"N1"_s));
        // Turns the first copy from pending to failed, so the page meets one copy in each state.
        model->setSendStateOfNonce(u"N1"_s, false, true);
        model->insertLocal(localCopy(u"N2"_s));
        const StoatMessage newer = messageAt(noon, other, u"C1"_s, 2);
        model->resetToKeepingLocal({ newer, older });
        // Two local copies plus two page messages. The copies stay in front of the page, last sent
        // first, even though the page brings a message that was not loaded before.
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->messages().at(0).id(), u"local-N2"_s);
        QVERIFY(model->messages().at(0).pending());
        QCOMPARE(model->messages().at(1).id(), u"local-N1"_s);
        QVERIFY(model->messages().at(1).failed());
        QCOMPARE(model->messages().at(2).id(), newer.id());
    }

    void grouping_data()
    {
        QTest::addColumn<qint64>("secondsApart");
        QTest::addColumn<bool>("sameAuthor");
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("grouped");
        // The limit is exclusive: 299 seconds still groups, 300 does not.
        QTest::newRow("4:59 apart") << qint64(299) << true << false << false << true;
        QTest::newRow("5:00 apart") << qint64(300) << true << false << false << false;
        // From here on the gap is 10 seconds, well within the limit, so each row has a single
        // reason not to group.
        QTest::newRow("other author") << qint64(10) << false << false << false << false;
        QTest::newRow("a reply is never grouped") << qint64(10) << true << true << false << false;
        QTest::newRow("pending is never grouped") << qint64(10) << true << false << true << false;
    }
    void grouping()
    {
        QFETCH(qint64, secondsApart);
        QFETCH(bool, sameAuthor);
        QFETCH(bool, reply);
        QFETCH(bool, pending);
        QFETCH(bool, grouped);
        const StoatMessage older = messageAt(noon, other, u"C1"_s, 1);
        const StoatMessage newer = withFields(
            messageAt(noon.addSecs(secondsApart), sameAuthor ? other : self, u"C1"_s, 2),
            [&](StoatMessage::Fields &f) {
                if (reply)
                    f.replies = { older.id() };
                f.pending = pending;
            });
        model->resetTo({ newer, older });
        // Grouping is read on the newer message, which joins the older one below it in the list.
        QCOMPARE(role(*model, 0, ChatTimelineModel::GroupedRole).toBool(), grouped);
        QCOMPARE(role(*model, 0, ChatTimelineModel::ShowsDayDividerRole).toBool(), false);
        // The oldest loaded row opens its day, so it carries a divider; the newer row shares that
        // day and has none.
        QCOMPARE(role(*model, 1, ChatTimelineModel::ShowsDayDividerRole).toBool(), true);
        QCOMPARE(role(*model, 1, ChatTimelineModel::DayDividerRole).toString(), u"2024年3月5日"_s);
    }

    void acrossMidnightStartsANewDay()
    {
        const QDateTime late(QDate(2024, 3, 5), QTime(23, 59), Qt::LocalTime);
        const StoatMessage older = messageAt(late, other, u"C1"_s, 1);
        // 23:59 plus 120 seconds is 00:01 on 6 March. The author is the same and the gap is under
        // five minutes, so only the change of day can break the group.
        const StoatMessage newer = messageAt(late.addSecs(120), other, u"C1"_s, 2);
        model->resetTo({ newer, older });
        QCOMPARE(role(*model, 0, ChatTimelineModel::GroupedRole).toBool(), false);
        QCOMPARE(role(*model, 0, ChatTimelineModel::ShowsDayDividerRole).toBool(), true);
        QCOMPARE(role(*model, 0, ChatTimelineModel::DayDividerRole).toString(), u"2024年3月6日"_s);
    }

    void unreadDivider_data()
    {
        QTest::addColumn<qint64>("boundaryOffset"); // seconds from the middle message
        QTest::addColumn<int>("dividerRow"); // -1 for none
        // Everything is unread here, so the divider belongs to the oldest row, 2.
        QTest::newRow("older than every message") << qint64(-3600) << 2;
        // The boundary is inclusive: a message at exactly that time is the first unread one and
        // carries the divider.
        QTest::newRow("at the middle message") << qint64(0) << 1;
        QTest::newRow("newer than every message") << qint64(3600) << -1;
    }
    void unreadDivider()
    {
        QFETCH(qint64, boundaryOffset);
        QFETCH(int, dividerRow);
        model->resetTo({ messageAt(noon.addSecs(60), other, u"C1"_s, 3),
                         messageAt(noon, other, u"C1"_s, 2),
                         messageAt(noon.addSecs(-60), other, u"C1"_s, 1) });
        model->setUnreadBoundary(noon.addSecs(boundaryOffset));
        // Checks all three rows, so a second divider on a wrong row would fail too.
        for (int row = 0; row < 3; ++row)
            QCOMPARE(role(*model, row, ChatTimelineModel::ShowsUnreadDividerRole).toBool(),
                     row == dividerRow);
    }

    void blockedAuthorsAreHidden()
    {
        const StoatMessage blocked = messageAt(noon, other, u"C1"_s, 1);
        // Has the blocked author but is a system message, which has to stay visible.
        const StoatMessage system
            = withFields(messageAt(noon.addSecs(1), other, u"C1"_s, 2),
                         [](StoatMessage::Fields &f) { f.systemType = u"user_joined"_s; });
        const StoatMessage reply
            = withFields(messageAt(noon.addSecs(2), self, u"C1"_s, 3),
                         [&](StoatMessage::Fields &f) { f.replies = { blocked.id() }; });
        model->resetTo({ reply, system, blocked });
        QCOMPARE(role(*model, 0, ChatTimelineModel::ReplyTargetIdRole).toString(), blocked.id());
        QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
        model->setBlockedUsers({ other });
        // Visibility changes without any row being added or removed, so a view learns of it only
        // through dataChanged.
        QVERIFY(!changes.isEmpty());
        QCOMPARE(role(*model, 2, ChatTimelineModel::HiddenRole).toBool(), true);
        QCOMPARE(role(*model, 1, ChatTimelineModel::HiddenRole).toBool(), false);
        QCOMPARE(role(*model, 0, ChatTimelineModel::HiddenRole).toBool(), false);
        // The reply itself stays visible, but it no longer offers the hidden message as a target.
        QCOMPARE(role(*model, 0, ChatTimelineModel::ReplyTargetIdRole).toString(), QString());
    }

    void eventsChangeOnlyTheirRows()
    {
        const StoatMessage a = messageAt(noon, other, u"C1"_s, 2);
        const StoatMessage b = messageAt(noon.addSecs(-60), other, u"C1"_s, 1);
        model->resetTo({ a, b });
        QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);

        model->applyReaction(a.id(), u"👍"_s, self, true);
        // Adding the same user's reaction twice must count once; the check below expects a single
        // entry.
        model->applyReaction(a.id(), u"👍"_s, self, true);
        model->applyReaction(a.id(), u"🎉"_s, other, true);
        // Keys follow first use. Sorted by code point, 🎉 (U+1F389) would come before 👍 (U+1F44D).
        QCOMPARE(model->messages().at(0).reactions().keys(), (QStringList { u"👍"_s, u"🎉"_s }));
        QCOMPARE(model->messages().at(0).reactions().value(u"👍"_s), QStringList { self });
        // Removing the last user of a reaction drops its key instead of leaving an empty list.
        model->applyReaction(a.id(), u"👍"_s, self, false);
        QCOMPARE(model->messages().at(0).reactions().keys(), QStringList { u"🎉"_s });

        MessageChange change;
        change.channelId = u"C1"_s;
        change.messageId = a.id();
        change.content = u"edited"_s;
        change.pinned = true;
        model->applyChange(change, u"2024-03-05T12:01:00"_s);
        QCOMPARE(model->messages().at(0).content(), u"edited"_s);
        QVERIFY(model->messages().at(0).pinned());
        QCOMPARE(role(*model, 0, ChatTimelineModel::EditedRole).toBool(), true);

        // b was the oldest row and opened the day; once it is gone, a has to take over the
        // divider.
        model->removeId(b.id());
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(role(*model, 0, ChatTimelineModel::ShowsDayDividerRole).toBool(), true);
        model->applyReaction(u"unknown"_s, u"👍"_s, self, true);
        QCOMPARE(resets.count(), 0);
    }

    // The quote reads the replied message as stored, tokens included; with
    // no text, "[附件]" for attachments; "原消息不可用" while it is not
    // loaded, still naming the id that a tap asks for.
    void replyQuote_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("attachment");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("quote");
        // The line break becomes a space, while the <@OTHER> token is kept and not turned into a
        // name.
        QTest::newRow("text as stored")
            << u"看 <@OTHER>\n第二行"_s << false << true << u"乙"_s << u"看 <@OTHER> 第二行"_s;
        QTest::newRow("attachment only") << QString() << true << true << u"乙"_s << u"[附件]"_s;
        // A loaded message without text or attachments gives an empty quote but still names its
        // author, which sets it apart from one that is not loaded.
        QTest::newRow("nothing at all") << QString() << false << true << u"乙"_s << QString();
        QTest::newRow("not loaded") << u"hi"_s << false << false << QString() << u"原消息不可用"_s;
    }
    void replyQuote()
    {
        QFETCH(QString, content);
        QFETCH(bool, attachment);
        QFETCH(bool, loaded);
        QFETCH(QString, author);
        QFETCH(QString, quote);
        // Knows one name only and returns nullopt for any other id.
        model->setNameLookup([](const QString &id) -> std::optional<QString> {
            return id == other ? std::optional(u"乙"_s) : std::nullopt;
        });
        const StoatMessage target
            = withFields(messageAt(noon, other, u"C1"_s, 1), [&](StoatMessage::Fields &f) {
                  f.content = content;
                  if (attachment) {
                      StoatAttachment::Fields a;
                      a.id = u"A1"_s;
                      a.filename = u"a.png"_s;
                      f.attachments = { StoatAttachment(a) };
                  }
              });
        const StoatMessage reply
            = withFields(messageAt(noon.addSecs(30), self, u"C1"_s, 2),
                         [&](StoatMessage::Fields &f) { f.replies = { target.id() }; });
        // When the target is left out, the reply still lists its id, so ReplyToIdRole can report
        // it without the message.
        model->resetTo(loaded ? QList { reply, target } : QList { reply });
        QCOMPARE(role(*model, 0, ChatTimelineModel::ReplyToIdRole).toString(), target.id());
        QCOMPARE(role(*model, 0, ChatTimelineModel::ReplyAuthorRole).toString(), author);
        QCOMPARE(role(*model, 0, ChatTimelineModel::ReplyPreviewRole).toString(), quote);
    }

    // An edit of the quoted message reaches the quote at once.
    void quoteFollowsAnEditOfItsTarget()
    {
        const StoatMessage target = messageAt(noon, other, u"C1"_s, 1);
        const StoatMessage reply
            = withFields(messageAt(noon.addSecs(30), self, u"C1"_s, 2),
                         [&](StoatMessage::Fields &f) { f.replies = { target.id() }; });
        // Puts the reply at row 1 and the target at row 2, so a signal for the edited row alone
        // does not satisfy the check.
        const StoatMessage unrelated = messageAt(noon.addSecs(60), other, u"C1"_s, 3);
        model->resetTo({ unrelated, reply, target });
        QSignalSpy changes(model.get(), &QAbstractItemModel::dataChanged);
        MessageChange change;
        change.channelId = u"C1"_s;
        change.messageId = target.id();
        change.content = u"改过的内容"_s;
        model->applyChange(change, u"2024-03-05T12:01:00"_s);
        QCOMPARE(role(*model, 1, ChatTimelineModel::ReplyPreviewRole).toString(), u"改过的内容"_s);
        // Looks for a dataChanged whose first row is the reply's. By Qt convention an empty role
        // list means that all roles may have changed, so it counts as well.
        const bool quoteRefreshed
            = std::any_of(changes.cbegin(), changes.cend(), [](const QList<QVariant> &args) {
                  const int row = args.at(0).toModelIndex().row();
                  const QList<int> roles = args.at(2).value<QList<int>>();
                  return row == 1
                      && (roles.isEmpty() || roles.contains(ChatTimelineModel::ReplyPreviewRole));
              });
        QVERIFY(quoteRefreshed);
    }

    void highlightFollowsTheJump()
    {
        const StoatMessage a = messageAt(noon, other, u"C1"_s, 2);
        const StoatMessage b = messageAt(noon.addSecs(-60), other, u"C1"_s, 1);
        model->resetTo({ a, b });
        model->setHighlightId(b.id());
        QCOMPARE(role(*model, 1, ChatTimelineModel::HighlightedRole).toBool(), true);
        QCOMPARE(role(*model, 0, ChatTimelineModel::HighlightedRole).toBool(), false);
        // An empty id clears the highlight.
        model->setHighlightId({});
        QCOMPARE(role(*model, 1, ChatTimelineModel::HighlightedRole).toBool(), false);
    }

private:
    // Declared before the tester so that, with members destroyed in reverse order, the model also
    // outlives it without cleanup.
    std::unique_ptr<ChatTimelineModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Runs on a QCoreApplication, since a model needs no window system. The .moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestChatTimelineModel)
#include "tst_chat_timeline_model.moc"
