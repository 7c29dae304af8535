/*
 * Checks the emoji table, the search over it, the list model that presents both, and the QML
 * picker built on top. The first tests call the C++ parts directly and compare whole lists, so the
 * order of entries counts as well as their content. The last test opens the picker in a real
 * window and drives it from browsing through searching to a choice, then opens it again and
 * dismisses it. The picker is a coroutine that ends only when the user picks or dismisses, so the
 * test starts it without awaiting it.
 */
#include "core/widgets/emoji_model.h"
#include "core/widgets/emoji_picker.h"
#include "core/widgets/emoji_table.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "started_task.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTask>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using zuvo::EmojiModel;
using zuvo::testing::clickItem;
using zuvo::testing::findItem;
using zuvo::testing::findVisibleItems;
using zuvo::testing::QmlHarness;
using zuvo::testing::startTask;

namespace {

// Keeps the order and any duplicates of the entries, so a comparison also notices a changed order.
QStringList emojiOf(const QList<zuvo::EmojiEntry> &entries)
{
    QStringList emoji;
    for (const zuvo::EmojiEntry &entry : entries)
        emoji.append(entry.emoji);
    return emoji;
}

// Yields an empty list when no category has this name. The "heart" row would then expect 2 emoji
// instead of 20, which the size check in search() catches.
QStringList heartCategory()
{
    for (const zuvo::EmojiCategory &category : zuvo::emojiTable()) {
        if (category.name == QStringLiteral("爱心"))
            return emojiOf(category.entries);
    }
    return {};
}

} // namespace

class TestEmojiPicker : public QObject
{
    Q_OBJECT

private slots:
    void tableHasSixCategoriesOfUniqueEmoji()
    {
        QStringList names;
        QList<qsizetype> sizes;
        QSet<QString> emoji;
        for (const zuvo::EmojiCategory &category : zuvo::emojiTable()) {
            names.append(category.name);
            sizes.append(category.entries.size());
            for (const zuvo::EmojiEntry &entry : category.entries)
                emoji.insert(entry.emoji);
        }
        QCOMPARE(names,
                 (QStringList { QStringLiteral("常用"), QStringLiteral("笑脸"),
                                QStringLiteral("手势"), QStringLiteral("爱心"),
                                QStringLiteral("动物食物"), QStringLiteral("物品符号") }));
        QCOMPARE(sizes, (QList<qsizetype> { 20, 50, 24, 18, 38, 30 }));
        // The sizes above add up to 20 + 50 + 24 + 18 + 38 + 30 = 180. A set of the same size
        // shows that no emoji occurs twice, within a category or across them.
        QCOMPARE(emoji.size(), 180);
        // Emoji drawn as text by default carry the emoji presentation selector.
        QVERIFY(emoji.contains(QStringLiteral("\u2764\uFE0F")));
        QVERIFY(emoji.contains(QStringLiteral("\u267B\uFE0F")));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList love { QStringLiteral("❤️"), QStringLiteral("😍"),
                                 QStringLiteral("🤟"), QStringLiteral("💕") };
        QTest::newRow("love") << QStringLiteral("love") << love;
        QTest::newRow("LOVE") << QStringLiteral("LOVE") << love;
        // Blanks at both ends and the letter case are ignored together.
        QTest::newRow("padded") << QStringLiteral("  Love ") << love;
        QTest::newRow("chinese word")
            << QStringLiteral("赞") << QStringList { QStringLiteral("👍") };
        QTest::newRow("digits") << QStringLiteral("100") << QStringList { QStringLiteral("💯") };
        QTest::newRow("across words")
            << QStringLiteral("heart eyes") << QStringList { QStringLiteral("😍") };
        // Two matches from other categories come first, followed by all 18 entries of the heart
        // category.
        QTest::newRow("heart") << QStringLiteral("heart")
                               << QStringList { QStringLiteral("❤️"), QStringLiteral("😍") }
                + heartCategory();
        // A blank query gives no matches, not the whole table; showing a category instead is left
        // to the model.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringList();
        QTest::newRow("no match") << QStringLiteral("zzzz-none") << QStringList();
        // The keywords are searched, not the emoji character itself.
        QTest::newRow("emoji itself") << QStringLiteral("👍") << QStringList();
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QCOMPARE(emojiOf(zuvo::searchEmoji(query)), expected);
        // The expected list is itself taken from the table, so its length is pinned separately: 2
        // + 18 = 20.
        if (query.trimmed() == QStringLiteral("heart"))
            QCOMPARE(expected.size(), 20);
    }

    // A category while the query is blank, the matches otherwise.
    void modelFollowsCategoryAndQuery()
    {
        EmojiModel model;
        // Watches the model for as long as it lives and reports a test failure when the model's
        // signals and row counts do not agree. Declared after the model, it is destroyed first.
        QAbstractItemModelTester tester(&model);
        model.setCategory(QStringLiteral("手势"));
        QCOMPARE(model.rowCount(), 24);
        QCOMPARE(model.data(model.index(0, 0), EmojiModel::EmojiRole).toString(),
                 QStringLiteral("👋"));
        model.setQuery(QStringLiteral(" "));
        QVERIFY(!model.searching());
        QCOMPARE(model.rowCount(), 24);
        // The category is still set, but its 24 rows give way to the 4 matches.
        model.setQuery(QStringLiteral("fist"));
        QVERIFY(model.searching());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.data(model.index(0, 0), EmojiModel::KeywordsRole).toString(),
                 QStringLiteral("fist 拳头 fist punch"));
    }

    // Browse view at first; a query without matches shows the notice; a tap
    // on a match closes the picker with its emoji; dismissing gives none.
    void pickerViews()
    {
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
import QtQuick
Window { width: 480; height: 800; visible: true }
)",
                          QUrl(QStringLiteral("qrc:/test/Window.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY(window);
        // Clicks are delivered properly only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // Starts the picker and returns at once. The outer optional behind chosen is filled when
        // the picker has closed; the inner one holds the emoji, or nothing after a dismissal.
        auto chosen = startTask(zuvo::showEmojiPicker(window->contentItem()));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("emojiBrowse")));
        QQuickItem *browse = findItem(window.get(), QStringLiteral("emojiBrowse"));
        QTRY_VERIFY(browse->isVisible());
        QQuickItem *panel = findItem(window.get(), QStringLiteral("sheetPanel"));
        // The panel takes 576 of the 800 pixels and leaves 224 above it, where the dismissing
        // click lands later.
        QCOMPARE(panel->height(), 0.72 * 800);
        QCOMPARE(browse->property("count").toInt(), 6);

        QQuickItem *search = findItem(window.get(), QStringLiteral("emojiSearch"));
        search->setProperty("text", QStringLiteral("没有这个"));
        // Setting the text from code is not typing, so the signal that the picker listens to is
        // sent by hand.
        QMetaObject::invokeMethod(search, "changed", Q_ARG(QString, QStringLiteral("没有这个")));
        QVERIFY(findItem(window.get(), QStringLiteral("emojiNoMatch"))->isVisible());
        QVERIFY(!browse->isVisible());

        // Only the signal is sent this time. The results follow its argument, not the text
        // property, which still holds the earlier query.
        QMetaObject::invokeMethod(search, "changed", Q_ARG(QString, QStringLiteral("赞")));
        QQuickItem *results = findItem(window.get(), QStringLiteral("emojiResults"));
        QTRY_VERIFY(results->isVisible());
        QTest::qWait(300); // the sheet has slid in
        QQuickItem *cell = nullptr;
        // The cells may appear a little after the list, so the lookup is repeated. On an empty
        // list value(0) gives a null pointer, which keeps the loop waiting.
        QTRY_VERIFY((cell = findVisibleItems(results, QStringLiteral("emojiCell")).value(0)));
        QVERIFY(clickItem(cell));
        QTRY_VERIFY(chosen->has_value());
        QCOMPARE(**chosen, std::optional<QString>(QStringLiteral("👍")));

        chosen = startTask(zuvo::showEmojiPicker(window->contentItem()));
        QTRY_VERIFY(findItem(window.get(), QStringLiteral("sheetPanel")));
        QTest::qWait(300);
        // At y = 40 the click falls in the free 224 pixels above the panel, outside the sheet.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(240, 40));
        QTRY_VERIFY(chosen->has_value());
        QCOMPARE(**chosen, std::optional<QString>());
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }
};

// The picker test opens a window, so a GUI application is needed here.
QTEST_MAIN(TestEmojiPicker)
#include "tst_emoji_picker.moc"
