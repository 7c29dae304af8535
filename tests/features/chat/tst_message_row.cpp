#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "features/chat/chat_timeline_model.h"
#include "features/chat/chat_view_state.h"
#include "qml_harness.h"
#include "qml_warnings.h"
#include "quick_test_utils.h"
#include "standin_server.h"
#include "standin_spaces.h"
#include "state/app_state.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// The row of a message among the timeline's delegates.
QQuickItem *rowOf(QQuickItem *root, const QString &messageId)
{
    if (!root)
        return nullptr;
    if (root->property("messageId").toString() == messageId && root->property("grouped").isValid())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = rowOf(child, messageId))
            return found;
    }
    return nullptr;
}

// The viewer popup that shows an item.
QObject *viewerOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->parent() && item->parent()->objectName() == u"imageViewer"_s)
            return item->parent();
    }
    return nullptr;
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void wheel(QQuickWindow *window, QPoint at, int steps)
{
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent event(at, window->mapToGlobal(at), {}, { 0, steps > 0 ? 120 : -120 },
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }
}

// The demo lounge in a chat view, signed in as the demo account.
class LoungeWindow
{
public:
    explicit LoungeWindow(bool dark = false)
    {
        AppState::setInstance(&demo.state());
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                          "ApplicationWindow { width: 760; height: 1000; visible: true\n"
                          "  color: ZuvoTheme.surface\n"
                          "  ChatView { anchors.fill: parent; session: AppState; channelId: \""
                              + demo.channelNamed("闲聊").toUtf8()
                              + "\" }\n"
                                "  SnackBarHost { anchors.fill: parent } }",
                          QUrl(u"qrc:/test/LoungeWindow.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning() << component.errorString();
    }
    ~LoungeWindow() { AppState::setInstance(nullptr); }

    bool open()
    {
        if (!window || !QTest::qWaitForWindowExposed(window.get()))
            return false;
        state = window->findChild<ChatViewState *>(u"chatViewState"_s);
        return state && QTest::qWaitFor([this] { return !state->loading(); });
    }

    // The id of the newest message whose content is that text.
    QString idOf(const QString &content) const
    {
        for (const StoatMessage &message : state->timeline()->messages()) {
            if (message.content() == content)
                return message.id();
        }
        return {};
    }
    std::optional<QDateTime> sentAtOf(const QString &content) const
    {
        for (const StoatMessage &message : state->timeline()->messages()) {
            if (message.content() == content)
                return message.sentAt();
        }
        return std::nullopt;
    }
    QQuickItem *row(const QString &content) const
    {
        return rowOf(window->contentItem(), idOf(content));
    }
    // The row, brought to the middle of the view first.
    QQuickItem *show(const QString &content)
    {
        QObject *timeline = findNamed(window.get(), u"chatTimeline"_s);
        const int index = state->timeline()->indexOfId(idOf(content));
        if (!timeline || index < 0)
            return nullptr;
        QMetaObject::invokeMethod(timeline, "positionViewAtIndex", Q_ARG(int, index),
                                  Q_ARG(int, 1)); // ListView.Center
        // As after the reader's own scrolling: the list stays there.
        QMetaObject::invokeMethod(timeline, "noteScrolled");
        QTest::qWait(50);
        return row(content);
    }

    void saveIfAsked(const QString &name)
    {
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            QTest::qWait(100);
            window->grabWindow().save(folder + u"/"_s + name + u".png"_s);
        }
    }

    DemoSession demo;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
    ChatViewState *state = nullptr;
};

const QString onePicture = u"周末爬山拍的，山顶的日落 ⛰️"_s;
const QString threePictures = u"这期读书会的三本书"_s;
const QString twoFiles = u"上次分享的录像和书单"_s;

} // namespace

// Message rows as the demo lounge shows them: their states, the picture
// grid loaded from the stand-in's file service, the file chips and the
// picture viewer.
class TestMessageRow : public QObject
{
    Q_OBJECT

private slots:
    // Hovering shows the toolbar; a grouped row has no avatar and no name; a
    // reply shows its quote; reactions show as chips, the demo account's
    // own one highlighted.
    void rowStates()
    {
        LoungeWindow lounge;
        QVERIFY(lounge.open());
        QQuickItem *reply = lounge.show(u"当然欢迎！这周六下午两点线上分享，记得来"_s);
        QVERIFY(reply);
        QQuickItem *quote = findVisualItem(reply, u"replyQuote"_s);
        QVERIFY(quote && quote->isVisible());
        QCOMPARE(findVisibleItems(reply, u"reaction_👍"_s).size(), 1);
        QQuickItem *thumbs = findVisibleItems(reply, u"reaction_👍"_s).constFirst();
        QCOMPARE(thumbs->property("modelData").toMap().value(u"count"_s).toInt(), 2);
        QCOMPARE(thumbs->property("modelData").toMap().value(u"mine"_s).toBool(), false);

        QQuickItem *toolbarReply = findVisualItem(reply, u"replyButton"_s);
        QVERIFY(toolbarReply);
        // From elsewhere, so that the pointer enters the row.
        QTest::mouseMove(lounge.window.get(), QPoint(1, 1));
        QTRY_VERIFY(!toolbarReply->isVisible());
        QTest::mouseMove(lounge.window.get(), centreOf(reply));
        QTRY_VERIFY(toolbarReply->isVisible());

        // 陈大文's files follow his pictures within minutes: one group, unless
        // midnight falls between them (the demo's times are relative to now).
        QQuickItem *pictures = lounge.show(threePictures);
        QQuickItem *files = lounge.row(twoFiles);
        QVERIFY(pictures && files);
        const auto picturesAt = lounge.sentAtOf(threePictures);
        const auto filesAt = lounge.sentAtOf(twoFiles);
        QVERIFY(picturesAt && filesAt);
        const bool oneDay = picturesAt->date() == filesAt->date();
        QCOMPARE(pictures->property("grouped").toBool(), false);
        QCOMPARE(files->property("grouped").toBool(), oneDay);
        QCOMPARE(findVisibleItems(pictures, u"avatarCircle"_s).size(), 1);
        QCOMPARE(findVisibleItems(files, u"avatarCircle"_s).size(), oneDay ? 0 : 1);
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }

    // One picture is shown larger (at most 280 × 320) than each of three
    // (at most 200 × 200), at its own shape, downloaded from the stand-in's
    // file service through the application's picture cache without a
    // session token; videos and files follow as chips.
    void pictureGridLoadsFromTheFileService()
    {
        QFETCH_GLOBAL(bool, dark);
        LoungeWindow lounge(dark);
        QVERIFY(lounge.open());
        QQuickItem *one = lounge.row(onePicture);
        QQuickItem *three = lounge.row(threePictures);
        QVERIFY(one && three);

        QQuickItem *big = findVisualItem(one, u"picture_0"_s);
        QVERIFY(big);
        QTRY_VERIFY_WITH_TIMEOUT(big->property("ready").toBool(), 10000);
        // A 1200 × 800 picture in the 280 × 320 box.
        QCOMPARE(QSizeF(big->width(), big->height()), QSizeF(280, 187));
        QCOMPARE(findVisibleItems(three, u"picture_2"_s).size(), 1);
        for (int i = 0; i < 3; ++i) {
            QQuickItem *cell = findVisualItem(three, u"picture_%1"_s.arg(i));
            QTRY_VERIFY_WITH_TIMEOUT(cell->property("ready").toBool(), 10000);
            // 600 × 800 covers in the 200 × 200 box.
            QCOMPARE(QSizeF(cell->width(), cell->height()), QSizeF(150, 200));
        }
        const QList<StandinRequest> downloads
            = lounge.demo.server().requestsTo("GET", u"/autumn/attachments/"_s);
        for (const StandinUpload &upload : std::as_const(lounge.demo.demo().spaces().uploads)) {
            if (upload.tag != u"attachments"_s || !upload.part.contentType.startsWith("image/"))
                continue;
            const auto requests
                = lounge.demo.server().requestsTo("GET", u"/autumn/attachments/"_s + upload.id);
            QCOMPARE(requests.size(), 1);
            QVERIFY(requests.constFirst().header("x-session-token").isEmpty());
        }

        QQuickItem *files = lounge.row(twoFiles);
        QVERIFY(files);
        QCOMPARE(findVisibleItems(files, u"videoTile"_s).size(), 1);
        QCOMPARE(findVisibleItems(files, u"fileChip"_s).size(), 1);
        lounge.saveIfAsked(dark ? u"picture_grid_dark"_s : u"picture_grid_light"_s);
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }

    // The viewer opens on a tap, zooms with the wheel between 0.8 and 5
    // times, zooms to 2.5 times on a double click and back, stays open on
    // a tap on the picture and closes with Escape.
    void viewerZoomsWithinItsLimitsAndClosesWithEscape()
    {
        QFETCH_GLOBAL(bool, dark);
        LoungeWindow lounge(dark);
        QVERIFY(lounge.open());
        QQuickItem *big = findVisualItem(lounge.row(onePicture), u"picture_0"_s);
        QVERIFY(big);
        QTRY_VERIFY_WITH_TIMEOUT(big->property("ready").toBool(), 10000);
        QVERIFY(clickItem(big));
        QQuickItem *viewer = nullptr;
        QTRY_VERIFY((viewer = findItem(lounge.window.get(), u"zoomArea"_s)) != nullptr);
        QObject *popup = viewerOf(viewer);
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QTRY_VERIFY(viewer->width() > 0);
        QObject *zoom = popup->property("viewerState").value<QObject *>();
        QVERIFY(zoom);
        lounge.saveIfAsked(dark ? u"image_viewer_dark"_s : u"image_viewer_light"_s);

        const QPoint centre = centreOf(viewer);
        wheel(lounge.window.get(), centre, 40);
        QCOMPARE(zoom->property("zoom").toReal(), 5.0);
        wheel(lounge.window.get(), centre, -80);
        QCOMPARE(zoom->property("zoom").toReal(), 0.8);
        // A double click shows the whole picture again.
        QTest::mouseDClick(lounge.window.get(), Qt::LeftButton, {}, centre);
        QCOMPARE(zoom->property("zoom").toReal(), 1.0);
        // The next one zooms in around the clicked point; a tap on the
        // picture leaves the viewer open.
        const QPoint offCentre = centre + QPoint(viewer->width() / 4, 0);
        QTest::mouseDClick(lounge.window.get(), Qt::LeftButton, {}, offCentre);
        QCOMPARE(zoom->property("zoom").toReal(), 2.5);
        QTest::mouseClick(lounge.window.get(), Qt::LeftButton, {}, offCentre);
        QVERIFY(popup->property("opened").toBool());
        lounge.saveIfAsked(dark ? u"image_viewer_zoomed_dark"_s : u"image_viewer_zoomed_light"_s);

        QTest::keyClick(lounge.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(lounge.window.get(), u"zoomArea"_s));
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }

    // A picture this device sent shows from its file at once; a file that
    // cannot be read shows a broken picture, a download that fails says so.
    void picturesShowWhereTheyComeFrom()
    {
        QFETCH_GLOBAL(bool, dark);
        Q_UNUSED(dark);
        DemoSession demo;
        AppState::setInstance(&demo.state());
        QTemporaryDir folder;
        QImage sent(300, 100, QImage::Format_RGB32);
        sent.fill(Qt::darkCyan);
        const QString sentPath = folder.filePath(u"sent #1.png"_s);
        QVERIFY(sent.save(sentPath));
        auto cell = [](const QString &id, const QString &localUrl) {
            return QVariantMap {
                { u"id"_s, id },        { u"filename"_s, u"p.png"_s }, { u"localUrl"_s, localUrl },
                { u"boxWidth"_s, 200 }, { u"boxHeight"_s, 200 },       { u"decodeWidth"_s, 400 }
            };
        };
        const QVariantList pictures {
            cell(u"sent"_s, QUrl::fromLocalFile(sentPath).toString()),
            cell(u"gone"_s, QUrl::fromLocalFile(folder.filePath(u"gone.png"_s)).toString()),
            cell(u"missing"_s, QString()),
        };

        QmlHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport Zuvo\n"
                          "Item { width: 700; height: 300\n"
                          "  property alias grid: grid\n"
                          "  PictureGrid { id: grid; width: parent.width; session: AppState } }",
                          QUrl(u"qrc:/test/Grid.qml"_s));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *grid = root->property("grid").value<QQuickItem *>();
        // The unreadable file and the missing attachment say so in the log.
        zuvo::testing::expectQmlWarning(QRegularExpression(u"CachedImage: No such file"_s));
        zuvo::testing::expectQmlWarning(
            QRegularExpression(u"CachedImage: Error transferring .*/attachments/missing"_s));
        grid->setProperty("pictures", pictures);

        QQuickItem *fromFile = findVisualItem(grid, u"picture_0"_s);
        QTRY_VERIFY(fromFile->property("ready").toBool());
        QCOMPARE(QSizeF(fromFile->width(), fromFile->height()), QSizeF(200, 67));
        QQuickItem *unreadable = findVisualItem(grid, u"picture_1"_s);
        QTRY_VERIFY(unreadable->property("failed").toBool());
        QCOMPARE(findVisibleItems(unreadable, u"brokenPicture"_s).size(), 1);
        QCOMPARE(QSizeF(unreadable->width(), unreadable->height()), QSizeF(120, 120));
        QQuickItem *notFound = findVisualItem(grid, u"picture_2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(notFound->property("failed").toBool(), 10000);
        QCOMPARE(findVisibleItems(notFound, u"brokenPicture"_s).size(), 0);
        QCOMPARE(demo.server().requestsTo("GET", u"/autumn/attachments/missing"_s).size(), 1);
        QCOMPARE(demo.server().requestsTo("GET", u"/autumn/attachments/sent"_s).size(), 0);
        root.reset();
        AppState::setInstance(nullptr);
    }

    void initTestCase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
};

QTEST_MAIN(TestMessageRow)
#include "tst_message_row.moc"
