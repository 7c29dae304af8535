/*
 * Checks that the tip recipients model turns a new list of rows into single insertions, removals
 * and changes, and that it does so without a reset. The list is replaced through setRows(), and
 * signal spies count what the model announced.
 */
#include "features/voice/voice_tip_recipients_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using zuvo::VoiceTipRecipientsModel;
using Row = VoiceTipRecipientsModel::Row;

class TestVoiceTipRecipientsModel : public QObject
{
    Q_OBJECT

private slots:
    // A participant who leaves or comes is one removal or insertion, and a
    // chosen chip one changed row: the chips on screen are never rebuilt.
    void lineUpChangesRowByRow()
    {
        VoiceTipRecipientsModel model;
        // Checks the model's signals and indexes against the rules of Qt item models on each
        // change, and reports a breach as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows({ { u"a"_qs, u"甲"_qs }, { u"b"_qs, u"乙"_qs }, { u"c"_qs, u"丙"_qs } });

        // The spies start after the first fill, so its signals are not counted.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.setRows({ { u"a"_qs, u"甲"_qs }, { u"c"_qs, u"丙"_qs } });
        QCOMPARE(removed.size(), 1);
        // Argument 1 is the first removed row: "b" stood at row 1.
        QCOMPARE(removed.constFirst().at(1).toInt(), 1);

        // One call with two differences: "c" at row 1 becomes selected and "d" is new at row 2.
        // Each must be announced by its own signal.
        model.setRows(
            { { u"a"_qs, u"甲"_qs }, { u"c"_qs, u"丙"_qs, true }, { u"d"_qs, u"丁"_qs } });
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.constFirst().at(1).toInt(), 2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.constFirst().at(0).toModelIndex().row(), 1);

        QCOMPARE(reset.size(), 0);
        QCOMPARE(model.rows().at(1).selected, true);
        QCOMPARE(model.data(model.index(2), VoiceTipRecipientsModel::LabelRole).toString(),
                 u"丁"_qs);
    }
};

QTEST_GUILESS_MAIN(TestVoiceTipRecipientsModel)
#include "tst_voice_tip_recipients_model.moc"
