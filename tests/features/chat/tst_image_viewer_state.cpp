#include "core/platform/file_dialogs.h"
#include "core/widgets/snack_bar.h"
#include "features/chat/image_viewer_state.h"
#include "features/chat/save_network_image.h"
#include "offline_session.h"
#include "qml_harness.h"
#include "standin_server.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// Answers the save dialog with a path (none: cancelled) and remembers the
// names it suggested.
class ScriptedSaveDialog final : public FileDialogs
{
public:
    std::optional<QString> answer;
    QStringList suggested;

    QCoro::Task<QStringList> open(FileTypeGroup, bool) override { co_return {}; }
    QCoro::Task<std::optional<QString>> save(FileTypeGroup, QString suggestedName) override
    {
        suggested.append(suggestedName);
        co_return answer;
    }
};

QByteArray jpeg()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

// The viewer's zoom and pan within their limits, the double tap, which taps
// close it, and its save.
class TestImageViewerState : public QObject
{
    Q_OBJECT

    StandinServer m_server;
    const QByteArray m_jpeg = jpeg();

    QString fileUrl(const QString &id) const
    {
        return u"https://%1/autumn/attachments/%2"_s.arg(m_server.host(), id);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.respond("GET", u"/autumn/attachments/pic"_s,
                         StandinReply::raw(m_jpeg, "application/octet-stream"));
        m_server.respond("GET", u"/autumn/attachments/slow"_s,
                         StandinReply::raw(m_jpeg, "image/jpeg").after(200));
        m_server.respond("GET", u"/autumn/attachments/empty"_s,
                         StandinReply::raw({}, "image/jpeg"));
        m_server.respond("GET", u"/autumn/attachments/gone"_s,
                         StandinReply::error(404, "NotFound"));
    }

    // A double tap zooms to 2.5 times keeping the point of its first tap
    // where it is; another one, or one after moving, shows the whole
    // picture again.
    void doubleTapZoomsAroundThePointAndBack()
    {
        ImageViewerState viewer;
        viewer.setAreaSize({ 400, 300 });
        viewer.doubleTap();
        QVERIFY(!viewer.transformed()); // no tap recorded yet

        const QPointF tapped(100, 60);
        viewer.recordTap(tapped);
        viewer.doubleTap();
        QCOMPARE(viewer.zoom(), 2.5);
        QCOMPARE(tapped * viewer.zoom() + viewer.pan(), tapped);
        viewer.doubleTap();
        QVERIFY(!viewer.transformed());

        viewer.panBy({ 30, 0 });
        QVERIFY(viewer.transformed());
        viewer.doubleTap();
        QVERIFY(!viewer.transformed());
    }

    // The wheel and pinches zoom between 0.8 and 5 times around the
    // pointer; panning stops with an edge of the picture at the centre.
    void zoomAndPanStayWithinTheirLimits()
    {
        ImageViewerState viewer;
        viewer.setAreaSize({ 400, 300 });
        QSignalSpy changes(&viewer, &ImageViewerState::transformChanged);
        for (int i = 0; i < 20; ++i)
            viewer.zoomAt(1.5, { 200, 150 });
        QCOMPARE(viewer.zoom(), 5.0);
        QCOMPARE(viewer.pan(), QPointF(200, 150) * (1 - 5.0));
        const qsizetype afterZoomIn = changes.size();
        viewer.zoomAt(1.5, { 200, 150 });
        QCOMPARE(changes.size(), afterZoomIn); // nothing moved, nothing said

        for (int i = 0; i < 20; ++i)
            viewer.zoomAt(0.5, { 0, 0 });
        QCOMPARE(viewer.zoom(), 0.8);

        viewer.panBy({ 10000, -10000 });
        QCOMPARE(viewer.pan(), QPointF(200, 150 - 0.8 * 300));
    }

    // Zoomed out, the edge of the area is not covered by the picture: a tap
    // there closes the viewer, a tap on the picture does not.
    void coversOnlyWherethePictureIsDrawn()
    {
        ImageViewerState viewer;
        viewer.setAreaSize({ 400, 300 });
        QVERIFY(viewer.covers({ 2, 2 }));
        viewer.zoomAt(0.8, { 200, 150 });
        QVERIFY(!viewer.covers({ 2, 2 }));
        QVERIFY(viewer.covers({ 200, 150 }));
    }

    // The picture is saved with the extension its bytes show, not the
    // sender's name; failures say what went wrong; a cancelled dialog says
    // nothing.
    void savesThePictureTheBytesShow_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("notice");
        QTest::newRow("saved") << u"pic"_s << true << true << u"已保存到 "_s;
        QTest::newRow("cancelled") << u"pic"_s << false << false << QString();
        QTest::newRow("nothing downloaded") << u"empty"_s << true << false << u"图片下载失败"_s;
        QTest::newRow("refused") << u"gone"_s << true << false << u"保存失败，请稍后重试"_s;
    }
    void savesThePictureTheBytesShow()
    {
        QFETCH(QString, id);
        QFETCH(bool, chosen);
        QFETCH(bool, saved);
        QFETCH(QString, notice);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"chosen.jpg"_s);
        auto dialog = std::make_shared<ScriptedSaveDialog>();
        if (chosen)
            dialog->answer = path;
        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import QtQml\nimport Zuvo\nQtObject {}",
                          QUrl(u"qrc:/test/Context.qml"_s));
        std::unique_ptr<QObject> context(component.create());
        QVERIFY2(context, qPrintable(component.errorString()));
        SnackBar *notices = SnackBar::of(context.get());
        QVERIFY(notices);

        const bool result = QCoro::waitFor(
            saveNetworkImageToGallery(context.get(), fileUrl(id), u"photo.png"_s,
                                      StandinServer::certificateSha256(), true, dialog));
        QCOMPARE(result, saved);
        QCOMPARE(notices->isShowing(), !notice.isEmpty());
        QVERIFY2(notices->text().startsWith(notice), qPrintable(notices->text()));
        if (saved) {
            QCOMPARE(notices->text(), u"已保存到 "_s + path);
            QVERIFY(dialog->suggested.constFirst().endsWith(u".jpg"_s));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), m_jpeg);
        }
        // The download carries no session token.
        const QList<StandinRequest> requests
            = m_server.requestsTo("GET", u"/autumn/attachments/"_s + id);
        QVERIFY(!requests.isEmpty());
        QVERIFY(requests.constLast().header("x-session-token").isEmpty());
    }

    // Pressing save again while a save runs starts nothing; the button is
    // free again once the save ended.
    void aSecondSaveWaitsForTheFirst()
    {
        m_server.clearRequests();
        auto dialog = std::make_shared<ScriptedSaveDialog>();
        FileDialogs::setPlatform(dialog);
        const std::unique_ptr<AppState> session = offlineSession();
        ImageViewerState viewer;
        viewer.setSession(session.get());
        viewer.save(fileUrl(u"slow"_s), u"a.png"_s);
        QVERIFY(viewer.saving());
        viewer.save(fileUrl(u"slow"_s), u"a.png"_s);
        QTRY_VERIFY(!viewer.saving());
        QCOMPARE(m_server.requestsTo("GET", u"/autumn/attachments/slow"_s).size(), 1);
        QCOMPARE(dialog->suggested.size(), 1);
        FileDialogs::setPlatform(nullptr);
    }
};

QTEST_MAIN(TestImageViewerState)
#include "tst_image_viewer_state.moc"
