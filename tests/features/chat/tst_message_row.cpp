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
#include <boost/json.hpp>
#include <optional>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// The viewer popup that shows an item.
QObject *viewerOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->parent() && item->parent()->objectName() == u"imageViewer"_s)
            return item->parent();
    }
    return nullptr;
}

// The user id of the profile sheet that shows an item.
QString profileOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->parent() && item->parent()->property("userId").isValid()
            && item->parent()->inherits("QQuickPopup"))
            return item->parent()->property("userId").toString();
    }
    return {};
}

// A point of a text item over the link that starts with prefix.
std::optional<QPointF> linkPoint(QQuickItem *text, const QString &prefix)
{
    for (qreal y = 1; y < text->height(); y += 4) {
        for (qreal x = 1; x < text->width(); x += 2) {
            QString link;
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                      Q_ARG(qreal, y));
            if (link.startsWith(prefix))
                return QPointF(x, y);
        }
    }
    return std::nullopt;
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
        return messageRowOf(window->contentItem(), idOf(content));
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

    void saveIfAsked(const QString &name) { saveWindowIfAsked(window.get(), name, 100); }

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

    // A system message is one line: a rule on each side of an information
    // icon and the text, and nothing else.
    void systemLineHasRulesAndAnIcon()
    {
        QFETCH_GLOBAL(bool, dark);
        LoungeWindow lounge(dark);
        QVERIFY(lounge.open());
        // 陈大文's arrival, older than the first page.
        QString systemId;
        for (const boost::json::object &message : lounge.demo.demo().world().messages) {
            if (message.contains("system"))
                systemId = QString::fromUtf8(message.at("_id").as_string().c_str());
        }
        QVERIFY(!systemId.isEmpty());
        lounge.state->jumpTo(systemId);
        QTRY_VERIFY_WITH_TIMEOUT(lounge.state->timeline()->indexOfId(systemId) >= 0, 10000);
        QTest::qWait(500); // the jump's glide
        QObject *timeline = findNamed(lounge.window.get(), u"chatTimeline"_s);
        QMetaObject::invokeMethod(timeline, "positionViewAtIndex",
                                  Q_ARG(int, lounge.state->timeline()->indexOfId(systemId)),
                                  Q_ARG(int, 1)); // ListView.Center
        QMetaObject::invokeMethod(timeline, "noteScrolled");
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = messageRowOf(lounge.window->contentItem(), systemId)) != nullptr);

        const QList<QQuickItem *> rules = findVisibleItems(row, u"systemRule"_s);
        QQuickItem *icon = findVisualItem(row, u"systemIcon"_s);
        QQuickItem *text = findVisualItem(row, u"systemText"_s);
        QCOMPARE(rules.size(), 2);
        QVERIFY(icon && icon->isVisible() && text && text->isVisible());
        QVERIFY(text->property("text").toString().endsWith(u"加入了空间"_s));
        const auto scene = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF left = scene(rules.at(0)), right = scene(rules.at(1));
        QVERIFY(left.width() > 20 && qFuzzyCompare(left.width(), right.width()));
        QVERIFY(left.right() < scene(icon).left());
        QVERIFY(scene(icon).right() <= scene(text).left());
        QVERIFY(scene(text).right() < right.left());
        // One line: the rules through the middle of the text.
        QVERIFY(std::abs(left.center().y() - scene(text).center().y()) <= 1);
        QCOMPARE(findVisibleItems(row, u"messageAvatar"_s).size(), 0);
        QCOMPARE(findVisibleItems(row, u"messageHeader"_s).size(), 0);
        lounge.saveIfAsked(dark ? u"system_line_dark"_s : u"system_line_light"_s);
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }

    // A tap on an author's avatar opens that author's profile; a tap on a
    // mention chip the mentioned user's.
    void avatarAndMentionOpenTheProfile()
    {
        QFETCH_GLOBAL(bool, dark);
        LoungeWindow lounge(dark);
        QVERIFY(lounge.open());
        const DemoWorld &world = lounge.demo.demo().world();
        const QString content = u"算我一个 <@"_s + world.peerId + u">"_s;
        QQuickItem *row = lounge.show(content);
        QVERIFY(row);
        const QString author = row->property("authorId").toString();

        QQuickItem *avatar = findVisualItem(row, u"messageAvatar"_s);
        QVERIFY(avatar && avatar->isVisible());
        QVERIFY(clickItem(avatar));
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = findItem(lounge.window.get(), u"profileName"_s)) != nullptr);
        QCOMPARE(profileOf(name), author);
        QTRY_VERIFY(name->isVisible() && !name->property("text").toString().isEmpty());
        lounge.saveIfAsked(dark ? u"profile_from_avatar_dark"_s : u"profile_from_avatar_light"_s);
        QTest::keyClick(lounge.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(lounge.window.get(), u"profileName"_s));

        QQuickItem *text = nullptr;
        std::optional<QPointF> chip;
        const auto find = [&](auto &&self, QQuickItem *item) -> void {
            if (item->inherits("QQuickText") && item->isVisible()
                && (chip = linkPoint(item, u"user:"_s)))
                text = item;
            for (QQuickItem *child : item->childItems())
                if (!text)
                    self(self, child);
        };
        find(find, findVisualItem(row, u"messageContent"_s));
        QVERIFY(chip);
        QTest::mouseClick(lounge.window.get(), Qt::LeftButton, {},
                          text->mapToScene(*chip).toPoint());
        QTRY_VERIFY((name = findItem(lounge.window.get(), u"profileName"_s)) != nullptr);
        QCOMPARE(profileOf(name), world.peerId);
        QTest::keyClick(lounge.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!findItem(lounge.window.get(), u"profileName"_s));
        ZUVO_VERIFY_NO_QML_WARNINGS(lounge.harness);
    }

    // Above the row when there is room; moved down into the row when the
    // row's top is at the list's top edge, never cut off by it.
    void toolbarStaysInsideTheList()
    {
        QFETCH_GLOBAL(bool, dark);
        LoungeWindow lounge(dark);
        QVERIFY(lounge.open());
        const QString content = u"当然欢迎！这周六下午两点线上分享，记得来"_s;
        QQuickItem *row = lounge.show(content);
        QVERIFY(row);
        auto *timeline
            = qobject_cast<QQuickItem *>(findNamed(lounge.window.get(), u"chatTimeline"_s));
        QVERIFY(timeline);
        const auto scene = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const auto hoverRow = [&] {
            QTest::mouseMove(lounge.window.get(), QPoint(1, 1));
            QTest::mouseMove(lounge.window.get(), centreOf(row));
        };
        hoverRow();
        QQuickItem *toolbar = findVisualItem(row, u"hoverToolbar"_s);
        QTRY_VERIFY(toolbar && toolbar->isVisible());
        QQuickItem *frame = findVisualItem(row, u"messageFrame"_s);
        QVERIFY(scene(toolbar).top() < scene(frame).top());

        // The row's top on the list's top edge.
        timeline->setProperty("contentY", row->y() + frame->y());
        QMetaObject::invokeMethod(timeline, "noteScrolled");
        QTRY_COMPARE(scene(frame).top(), scene(timeline).top());
        hoverRow();
        QTRY_VERIFY(toolbar->isVisible());
        QVERIFY2(scene(toolbar).top() >= scene(timeline).top(),
                 qPrintable(u"toolbar at %1, list at %2"_s.arg(scene(toolbar).top())
                                .arg(scene(timeline).top())));
        QVERIFY(scene(toolbar).bottom() <= scene(timeline).bottom());
        lounge.saveIfAsked(dark ? u"toolbar_at_top_dark"_s : u"toolbar_at_top_light"_s);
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
        zuvo::testing::expectQmlWarning(
            QRegularExpression(u"CachedImage: (No such file|File not found)"_s));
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
