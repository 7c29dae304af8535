/*
 * Checks that DraftsController keeps its texts per channel in step with one JSON object in the
 * store. The tests run its coroutines to completion, then compare the map in memory with what the
 * store received. Switches on the store hold back reads or make writes fail, and a second
 * controller over the same storage plays the part of a restart.
 */
#include "held_secure_store.h"
#include "state/local/drafts_controller.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using zuvo::DraftsController;
using Drafts = QMap<QString, QString>;

namespace {

// Seeding and checking both go through this key, so it must be the one the controller uses. It
// also appears in the warning about a failed write.
const QString draftsKey = u"channel_drafts"_s;

// Runs the event loop until the task ends and passes on its result. The task is moved in because
// it has a single owner.
bool waitFor(QCoro::Task<bool> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TestDraftsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "kept" tells whether the channel still has an entry afterwards. Text made only of white
    // space removes the draft, while spaces around a word are stored untrimmed.
    void setDraft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("word") << u"hello"_s << true;
        QTest::newRow("spaces around a word stay") << u"  hi there \n"_s << true;
        QTest::newRow("spaces only") << u"   "_s << false;
        QTest::newRow("line breaks only") << u"\n\t\n"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void setDraft()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        DraftsController drafts(held.storage);
        // The earlier draft gives the blank texts something to remove.
        QVERIFY(waitFor(drafts.setDraft(u"c1"_s, u"earlier"_s)));

        QSignalSpy published(&drafts, &DraftsController::stateChanged);
        QVERIFY(waitFor(drafts.setDraft(u"c1"_s, text)));
        QCOMPARE(published.count(), 1);
        QCOMPARE(drafts.drafts().contains(u"c1"_s), kept);
        if (kept)
            QCOMPARE(drafts.draft(u"c1"_s), text);
        // One write for the earlier draft and one for this text: a removal is stored as well.
        QCOMPARE(held.store->writtenKeys.count(draftsKey), 2);
    }

    void draftsSurviveRestart()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        {
            // The scope ends the first controller before the second starts, so the texts can only
            // come from the store.
            DraftsController drafts(held.storage);
            QVERIFY(waitFor(drafts.setDraft(u"c1"_s, u" 你好 "_s)));
            QVERIFY(waitFor(drafts.setDraft(u"c2"_s, u"two"_s)));
        }
        DraftsController restored(held.storage);
        QVERIFY(zuvo::testing::waitUntilRestored(restored));
        QCOMPARE(restored.drafts(),
                 (QMap<QString, QString> { { u"c1"_s, u" 你好 "_s }, { u"c2"_s, u"two"_s } }));
        QCOMPARE(restored.forChannel(u"c2"_s)->text(), u"two"_s);
    }

    void clearWritesOnlyWhenThereIsADraft()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        DraftsController drafts(held.storage);
        QVERIFY(waitFor(drafts.setDraft(u"c1"_s, u"text"_s)));
        // Drops the write made by the set-up, so that the check below sees only what clear()
        // writes.
        held.store->writtenKeys.clear();

        QSignalSpy published(&drafts, &DraftsController::stateChanged);
        // Taken before the clear, since the same object must follow the change and signal it once.
        zuvo::ChannelDraft *c1 = drafts.forChannel(u"c1"_s);
        QCOMPARE(c1->text(), u"text"_s);
        QSignalSpy c1Changes(c1, &zuvo::ChannelDraft::changed);
        // Clearing a channel without a draft succeeds, but neither signals nor writes.
        QVERIFY(waitFor(drafts.clear(u"other"_s)));
        QCOMPARE(published.count(), 0);
        QVERIFY(held.store->writtenKeys.isEmpty());

        QCOMPARE(c1Changes.count(), 0);
        QVERIFY(waitFor(drafts.clear(u"c1"_s)));
        QVERIFY(drafts.drafts().isEmpty());
        QCOMPARE(c1->text(), QString());
        QCOMPARE(c1Changes.count(), 1);
        // Removing the last draft leaves an empty object under the key.
        QCOMPARE(held.store->stored(draftsKey), u"{}"_s);
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Drafts>("expected");
        QTest::newRow("texts") << uR"({"c1":"a","c2":"b"})"_s
                               << Drafts { { u"c1"_s, u"a"_s }, { u"c2"_s, u"b"_s } };
        // Values that are not strings are turned into text: 5 becomes "5" and true becomes "true".
        QTest::newRow("other kinds as text")
            << uR"({"c1":5,"c2":true})"_s << Drafts { { u"c1"_s, u"5"_s }, { u"c2"_s, u"true"_s } };
        QTest::newRow("not an object") << uR"(["a"])"_s << Drafts();
        QTest::newRow("not json") << u"{"_s << Drafts();
    }

    void storedValues()
    {
        QFETCH(QString, stored);
        QFETCH(Drafts, expected);
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(draftsKey, stored);
        DraftsController drafts(held.storage);
        QVERIFY(zuvo::testing::waitUntilRestored(drafts));
        QCOMPARE(drafts.drafts(), expected);
        // Restoring must not write back, even when the stored text could not be read.
        QCOMPARE(held.store->stored(draftsKey), stored);
    }

    void draftSetBeforeRestoreKeepsStoredDrafts()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        held.store->seed(draftsKey, uR"({"c1":"stored","c2":"old"})"_s);
        // Set before the controller exists, so that no read can finish early.
        held.store->holdReads = true;
        DraftsController drafts(held.storage);

        // Both changes start while the stored drafts are still unread. They must wait and then
        // apply on top: "new" replaces "old" and "c1" goes, which leaves {"c2":"new"}.
        auto set = drafts.setDraft(u"c2"_s, u"new"_s);
        auto cleared = drafts.clear(u"c1"_s);
        // Gives the event loop time to apply the changes too early, if it were going to.
        QTest::qWait(5);
        QVERIFY(drafts.drafts().isEmpty());
        held.store->holdReads = false;
        QVERIFY(QCoro::waitFor(std::move(set)));
        QVERIFY(QCoro::waitFor(std::move(cleared)));
        QCOMPARE(drafts.drafts(), (QMap<QString, QString> { { u"c2"_s, u"new"_s } }));
        QCOMPARE(held.store->stored(draftsKey), uR"({"c2":"new"})"_s);
    }

    void failedWriteIsReportedAndDraftStays()
    {
        zuvo::testing::HeldStorage held = zuvo::testing::makeHeldStorage();
        DraftsController drafts(held.storage);
        QVERIFY(zuvo::testing::waitUntilRestored(drafts));
        held.store->failWrites = true;
        // Expected warnings have to be announced before the call. Qt Test fails the case if one of
        // them does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"secure storage failed"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not store channel_drafts"_s));
        QVERIFY(!waitFor(drafts.setDraft(u"c1"_s, u"text"_s)));
        // The false result speaks of the write alone; the text stays available in memory.
        QCOMPARE(drafts.draft(u"c1"_s), u"text"_s);
    }
};

QTEST_GUILESS_MAIN(TestDraftsController)
#include "tst_drafts_controller.moc"
