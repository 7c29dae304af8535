/*
 * Drives the image and video pickers and the image saver, first against a scripted fake and then
 * against the real Qt Quick dialogs. The fake is handed to each function as a shared pointer; it
 * records the request and returns the prepared answer, so an answer must be set before the call.
 * The functions are coroutines, and QCoro::waitFor runs the event loop until one finishes. The
 * real-dialog test instead keeps the task, operates the open dialog, and only then waits.
 */
#include "core/platform/platform_utils.h"
#include "core/platform/quick_file_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using zuvo::FileTypeGroup;
using zuvo::PickedFile;

namespace {

// Records what was asked and answers as scripted.
class FakeFileDialogs final : public zuvo::FileDialogs
{
public:
    // Left at their defaults, an empty list and no value, these two answers mean that the user
    // cancelled.
    QStringList openAnswer;
    std::optional<QString> saveAnswer;

    // Filled by both open and save, in call order, so an index counts all dialogs of a test.
    QList<FileTypeGroup> groups;
    QList<bool> multiple;
    QStringList suggestedNames;

    QCoro::Task<QStringList> open(FileTypeGroup group, bool many) override
    {
        groups.append(group);
        multiple.append(many);
        co_return openAnswer;
    }

    QCoro::Task<std::optional<QString>> save(FileTypeGroup group, QString suggestedName) override
    {
        groups.append(group);
        suggestedNames.append(suggestedName);
        co_return saveAnswer;
    }
};

// The comparison includes order, as the name filter shown in the dialog is built in this order.
const QStringList imageExtensions { u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s, u"bmp"_s };

// QCoro::waitFor does not pass exceptions on, so catch them inside.
QCoro::Task<bool> saveFailsWithFileSaveError(QByteArray bytes,
                                             std::shared_ptr<zuvo::FileDialogs> dialogs)
{
    try {
        co_await zuvo::saveImageToDisk(bytes, u".png"_s, dialogs);
    } catch (const zuvo::FileSaveError &) {
        // Only this exception type counts as the expected failure; another one is not caught here.
        co_return true;
    }
    co_return false;
}

} // namespace

class TestPlatformUtils : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so recorded requests and scripted answers do
    // not leak into the next one.
    void init() { m_dialogs = std::make_shared<FakeFileDialogs>(); }

    void pickersAskForTheirGroup()
    {
        m_dialogs->openAnswer = { u"/pictures/cat.png"_s };
        // The picked file carries the full path and, as its name, the last part of that path.
        QCOMPARE(QCoro::waitFor(zuvo::pickImageFile(m_dialogs)),
                 (PickedFile { u"/pictures/cat.png"_s, u"cat.png"_s }));
        m_dialogs->openAnswer = { u"/videos/clip.mp4"_s };
        QCOMPARE(QCoro::waitFor(zuvo::pickVideoFile(m_dialogs)),
                 (PickedFile { u"/videos/clip.mp4"_s, u"clip.mp4"_s }));
        m_dialogs->openAnswer = { u"/p/a.jpg"_s, u"/p/b.gif"_s };
        QCOMPARE(
            QCoro::waitFor(zuvo::pickImageFiles(m_dialogs)),
            (QList<PickedFile> { { u"/p/a.jpg"_s, u"a.jpg"_s }, { u"/p/b.gif"_s, u"b.gif"_s } }));

        // Only the third call may ask for several files; the order is that of the three calls
        // above.
        QCOMPARE(m_dialogs->multiple, (QList<bool> { false, false, true }));
        QCOMPARE(m_dialogs->groups.size(), 3);
        QCOMPARE(m_dialogs->groups[0].label, u"图片"_s);
        QCOMPARE(m_dialogs->groups[0].extensions, imageExtensions);
        QCOMPARE(m_dialogs->groups[1].label, u"视频"_s);
        QCOMPARE(m_dialogs->groups[1].extensions,
                 (QStringList { u"mp4"_s, u"mov"_s, u"mkv"_s, u"webm"_s, u"avi"_s }));
        QCOMPARE(m_dialogs->groups[2].nameFilter(),
                 u"图片 (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"_s);
    }

    void cancelledPickersGiveNothing()
    {
        // The untouched fake answers with an empty list. The single pickers turn that into no
        // value, the multiple picker passes on an empty list.
        QCOMPARE(QCoro::waitFor(zuvo::pickImageFile(m_dialogs)), std::nullopt);
        QCOMPARE(QCoro::waitFor(zuvo::pickVideoFile(m_dialogs)), std::nullopt);
        QVERIFY(QCoro::waitFor(zuvo::pickImageFiles(m_dialogs)).isEmpty());
    }

    void saveImageSuggestsNameAndReplacesFile()
    {
        QTemporaryDir dir;
        // The inner scope closes the old file before the save. Its 24 bytes are longer than the 9
        // new ones, so a save that overwrote without truncating would leave a visible tail.
        const QString path = dir.filePath(u"chosen.png"_s);
        {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("an older, longer picture");
        }
        m_dialogs->saveAnswer = path;
        // The suggested name contains a time in milliseconds. Reading the clock on both sides of
        // the call gives a range it must fall in, without faking the clock.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(QCoro::waitFor(zuvo::saveImageToDisk("PNG bytes", u".png"_s, m_dialogs)), path);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // value(0) gives an empty string if no name was recorded, so the match fails cleanly
        // instead of indexing out of range.
        const auto match = QRegularExpression(u"^zuvo_(\\d+)\\.png$"_s)
                               .match(m_dialogs->suggestedNames.value(0));
        QVERIFY(match.hasMatch());
        const qint64 stamp = match.captured(1).toLongLong();
        QVERIFY(stamp >= before && stamp <= after);
        QCOMPARE(m_dialogs->groups.value(0).extensions, imageExtensions);

        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("PNG bytes"));
    }

    void cancelledSaveWritesNothing()
    {
        QTemporaryDir dir;
        QCOMPARE(QCoro::waitFor(zuvo::saveImageToDisk("PNG bytes", u".png"_s, m_dialogs)),
                 std::nullopt);
        // The dialog was really asked once, so the missing result comes from the cancel and not
        // from an early exit.
        QCOMPARE(m_dialogs->suggestedNames.size(), 1);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void unwritableSaveFails()
    {
        QTemporaryDir dir;
        // The parent folder does not exist, so the file cannot be created and the chosen path must
        // end in an error, not in a cancel.
        m_dialogs->saveAnswer = dir.filePath(u"missing-folder/x.png"_s);
        QVERIFY(QCoro::waitFor(saveFailsWithFileSaveError("PNG bytes", m_dialogs)));
    }

    // The save dialog opens in the picture folder, made when missing, or
    // in the home folder when it cannot be made.
    void saveFolderExists()
    {
        QTemporaryDir dir;
        const QString pictures = dir.filePath(u"Pictures"_s);
        QCOMPARE(zuvo::QuickFileDialogs::saveFolder(pictures), pictures);
        QVERIFY(QDir(pictures).exists());
        // A plain file stands where a parent folder is needed, so "file/Pictures" cannot be
        // created and the home folder is the answer. An empty path ends there too.
        QFile blocker(dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QCOMPARE(zuvo::QuickFileDialogs::saveFolder(dir.filePath(u"file/Pictures"_s)),
                 QDir::homePath());
        QCOMPARE(zuvo::QuickFileDialogs::saveFolder(QString()), QDir::homePath());
    }

    // The real dialogs load and end as cancelled when rejected.
    void quickDialogsOpenAndCancel()
    {
        QQuickWindow window;
        window.resize(640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A fresh profile without a picture folder.
        QTemporaryDir home;
        const QByteArray realHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // Runs on every way out, including a skip or a failed check, which leave the function
        // early. Being declared after the temporary folder, it restores HOME before that folder is
        // deleted.
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
        auto dialogs = std::make_shared<zuvo::QuickFileDialogs>();
        if (!dialogs->canShowDialogs()) {
            // Without any dialog implementation the pickers end as cancelled.
            QVERIFY(QCoro::waitFor(zuvo::pickImageFiles(dialogs)).isEmpty());
            QCOMPARE(QCoro::waitFor(zuvo::saveImageToDisk("bytes", u".jpg"_s, dialogs)),
                     std::nullopt);
            QSKIP("no file dialog implementation here (Qt.labs.folderlistmodel missing)");
        }
        // The task starts running at once and stops when the dialog is open, so the dialog can be
        // fetched before anything waits for the result.
        auto open = zuvo::pickImageFiles(dialogs);
        QObject *dialog = dialogs->activeDialog();
        QVERIFY(dialog);
        // The three requests in this test are told apart by this property: 1 for several files, 0
        // for a single one, 2 for saving.
        QCOMPARE(dialog->property("fileMode").toInt(), 1);
        QCOMPARE(dialog->property("nameFilters").toStringList(),
                 QStringList { u"图片 (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"_s });
        QTRY_VERIFY(dialog->property("visible").toBool());
        // The dialog is known only as a QObject, so its methods are called by name. The reject is
        // what lets the wait on the next line end.
        QMetaObject::invokeMethod(dialog, "reject");
        QVERIFY(QCoro::waitFor(open).isEmpty());

        // A file picked by a click on its row is the result.
        QTemporaryDir dir;
        const QString picture = dir.filePath(u"cat.png"_s);
        // Opening for writing creates an empty file, and the temporary object closes it at the end
        // of the statement.
        QVERIFY(QFile(picture).open(QIODevice::WriteOnly));
        auto pick = zuvo::pickImageFile(dialogs);
        dialog = dialogs->activeDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("fileMode").toInt(), 0);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(dir.path()));
        // A point in window coordinates that hits the first row of the file list at the window
        // size set above; the folder holds just one file.
        const QPoint firstRow(150, 150);
        // The folder is listed asynchronously, so the click may come too early. The comma
        // expression clicks again on every retry and then reads the selection, until the row has
        // been hit.
        QTRY_COMPARE((QTest::mouseClick(&window, Qt::LeftButton, {}, firstRow),
                      dialog->property("selectedFile").toUrl()),
                     QUrl::fromLocalFile(picture));
        QMetaObject::invokeMethod(dialog, "accept");
        QCOMPARE(QCoro::waitFor(pick), (PickedFile { picture, u"cat.png"_s }));

        auto save = zuvo::saveImageToDisk("bytes", u".jpg"_s, dialogs);
        dialog = dialogs->activeDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("fileMode").toInt(), 2);
        QVERIFY(dialog->property("selectedFile").toUrl().fileName().startsWith("zuvo_"_L1));
        // The temporary home started without a picture folder, so this shows that the dialog was
        // still given a folder that exists.
        QVERIFY(QDir(dialog->property("currentFolder").toUrl().toLocalFile()).exists());
        QCOMPARE(dialog->property("acceptLabel").toString(), u"保存"_s);
        QCOMPARE(dialog->property("rejectLabel").toString(), u"取消"_s);
        QMetaObject::invokeMethod(dialog, "reject");
        QCOMPARE(QCoro::waitFor(save), std::nullopt);
    }

private:
    std::shared_ptr<FakeFileDialogs> m_dialogs;
};

// The window above needs a GUI application, which this main creates.
QTEST_MAIN(TestPlatformUtils)
#include "tst_platform_utils.moc"
