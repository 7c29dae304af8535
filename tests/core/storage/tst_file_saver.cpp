#include "core/storage/file_saver.h"
#include "storage_test_utils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using zuvo::saveFile;
using zuvo::testing::FileSizeLimit;

class TestFileSaver : public QObject
{
    Q_OBJECT

private slots:
    // With room for 4 KiB the file is replaced when the bytes fit; else the
    // save fails, says why, and the previous file is kept whole. A write
    // that stays in the buffer until the end fails like one that does not.
    void replacesWholeOrNotAtAll_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("saved");
        QTest::newRow("fits") << 3000 << true;
        QTest::newRow("buffered, too big") << 10'000 << false;
        QTest::newRow("unbuffered, too big") << 100'000 << false;
    }

    void replacesWholeOrNotAtAll()
    {
        ZUVO_REQUIRE_FILE_SIZE_LIMIT();
        QFETCH(int, size);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"data.bin"_s);
        const QByteArray before("previous");
        QVERIFY(saveFile(path, before));

        const QByteArray bytes(size, 'x');
        QString error;
        bool result = false;
        {
            const FileSizeLimit fullDisk(4096);
            result = saveFile(path, bytes, &error);
        }
        QCOMPARE(result, saved);
        QCOMPARE(error.isEmpty(), saved);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved ? bytes : before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { u"data.bin"_s });
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!saveFile(dir.filePath(u"missing/data.bin"_s), "x", &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileSaver)
#include "tst_file_saver.moc"
