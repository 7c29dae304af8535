/*
 * Checks which signals a list model sends while it goes from one list to another. Lists are
 * written as short strings: items() turns "a1 b2" into rows, Items feeds them to applyRows(), and
 * text() writes the model's rows back in the same notation for comparison. Signal spies count
 * removals, insertions, moves and changes against the numbers in the data table, while Qt's model
 * tester watches the model's consistency.
 */
#include "core/widgets/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using zuvo::RowListModel;

namespace {

// A key and a value; the value changes without moving the row.
struct Item
{
    QString key;
    int value = 0;
    // Compares key and value together, so a1 and a2 are unequal although they share a key.
    friend bool operator==(const Item &, const Item &) = default;
};

class Items : public RowListModel<Item>
{
public:
    void set(const QList<Item> &next) { applyRows(next); }
    // The inverse of items(), so a result can be compared directly with the string from the table.
    QString text() const
    {
        QStringList parts;
        for (const Item &item : rows())
            parts << item.key + QString::number(item.value);
        return parts.join(u' ');
    }

protected:
    QVariant rowData(const Item &row, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(row.value) : QVariant();
    }
};

// "a1 b2" as items.
QList<Item> items(const QString &text)
{
    QList<Item> list;
    // The first character is the key and the rest the number: "b12" gives key b, value 12.
    // Skipping empty parts makes "" an empty list instead of one row with an empty key.
    for (const QString &part : text.split(u' ', Qt::SkipEmptyParts))
        list.append({ part.left(1), part.mid(1).toInt() });
    return list;
}

} // namespace

// Any new list ends as given, through row changes only: runs of neighbours
// go and come in one signal, moved rows are moved, changed rows get one
// dataChanged each.
class TestRowListModel : public QObject
{
    Q_OBJECT

private slots:
    void reachesTheNewList_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("insertions");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("changes");
        QTest::newRow("from nothing") << ""
                                      << "a1 b1 c1" << 0 << 1 << 0 << 0;
        QTest::newRow("to nothing") << "a1 b1 c1"
                                    << "" << 1 << 0 << 0 << 0;
        QTest::newRow("one value") << "a1 b1 c1"
                                   << "a1 b2 c1" << 0 << 0 << 0 << 1;
        QTest::newRow("unrelated rows") << "a1 b1 c1"
                                        << "x1 y1" << 1 << 1 << 0 << 0;
        QTest::newRow("inserted in the middle") << "a1 d1"
                                                << "a1 b1 c1 d1" << 0 << 1 << 0 << 0;
        QTest::newRow("two runs removed") << "a1 b1 c1 d1 e1"
                                          << "a1 c1 e1" << 2 << 0 << 0 << 0;
        // Moving c alone is enough; moving a and b behind it would also give the right list but
        // could cost a second move.
        QTest::newRow("last to first") << "a1 b1 c1"
                                       << "c1 a1 b1" << 0 << 0 << 1 << 0;
        QTest::newRow("moved and changed") << "a1 b1 c1"
                                           << "c2 a1 b1" << 0 << 0 << 1 << 1;
        QTest::newRow("key listed twice") << "a1 b1"
                                          << "a1 b1 a2" << 0 << 1 << 0 << 0;
        // The first copy has to go and a2 to stay. Keeping a1 instead would need a move and a
        // change as well.
        QTest::newRow("one of two copies goes") << "a1 b1 a2"
                                                << "b1 a2" << 1 << 0 << 0 << 0;
        // a and c leave separately because b stands between them, which leaves b1 d1. Then d moves
        // ahead of b, x and y go in at two separate places, and b changes from 1 to 2.
        QTest::newRow("mixed") << "a1 b1 c1 d1"
                               << "d1 x1 b2 y1" << 2 << 2 << 1 << 1;
    }
    void reachesTheNewList()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, removals);
        QFETCH(int, insertions);
        QFETCH(int, moves);
        QFETCH(int, changes);
        Items model;
        // In QtTest mode an inconsistency seen by the tester fails the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.set(items(before));
        // The spies start after the first fill, so the signals of that fill are not counted.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.set(items(after));
        QCOMPARE(model.text(), after);
        QCOMPARE(model.rowCount(), items(after).size());
        QCOMPARE(removed.size(), removals);
        QCOMPARE(inserted.size(), insertions);
        QCOMPARE(moved.size(), moves);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(reset.size(), 0);
        // An empty list has no first row to read.
        if (!after.isEmpty())
            QCOMPARE(model.data(model.index(0), Qt::DisplayRole),
                     QVariant(items(after).first().value));
    }
};

QTEST_MAIN(TestRowListModel)
#include "tst_row_list_model.moc"
