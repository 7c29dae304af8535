#include "core/theme/zuvo_theme.h"
#include "demo_session.h"
#include "features/chat/chat_view_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_demo_world.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "ulid_test_utils.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// The first channel of the demo world of that type.
QString channelOfType(DemoSession &demo, const char *type)
{
    for (const boost::json::object &channel : demo.demo().world().channels) {
        const boost::json::value *kind = channel.if_contains("channel_type");
        if (kind && kind->is_string() && kind->get_string() == type)
            return QString::fromUtf8(channel.at("_id").as_string().c_str());
    }
    return {};
}

// Seeds a channel with what a row can show: a group whose two rows were
// edited, a pinned group, and a reply to a message that is not loaded.
// Returns the ids by name.
QHash<QString, QString> seedRowStates(DemoServer &demo, const QString &channelId)
{
    const QList<boost::json::object> &users = demo.world().users;
    const QDateTime start = QDateTime::currentDateTime().addSecs(-600);
    const QString edited = start.addSecs(200).toString(Qt::ISODateWithMs);
    QHash<QString, QString> ids;
    const auto add = [&](const QString &name, int user, int second, const QString &content,
                         boost::json::object extra) {
        const QString id = ulidAt(start.addSecs(second), 900 + second);
        boost::json::object message { { "_id", id.toStdString() },
                                      { "channel", channelId.toStdString() },
                                      { "author", users.at(user).at("_id") },
                                      { "content", content.toStdString() } };
        for (const auto &entry : extra)
            message[entry.key()] = entry.value();
        demo.chat().addMessage(message);
        ids.insert(name, id);
    };
    add(u"first"_s, 1, 0, u"周末一起去爬山吗？"_s, { { "edited", edited.toStdString() } });
    add(u"grouped"_s, 1, 40, u"路线我已经查好了"_s, { { "edited", edited.toStdString() } });
    add(u"pinned"_s, 0, 90,
        u"好呀，算我一个 <@"_s + QString::fromUtf8(users.at(1).at("_id").as_string().c_str())
            + u">"_s,
        { { "pinned", true } });
    add(u"second"_s, 0, 110, u"我带相机 📷"_s, {});
    add(u"reply"_s, 2, 200, u"上次说的那家店还开着吗"_s,
        { { "replies", boost::json::array { "01HQ00000000000000NOTLOADED" } } });
    return ids;
}

// A chat view of one channel as the demo account sees it, in a window of
// its own.
class ChatWindow
{
public:
    ChatWindow(const QString &channel, qreal fontScale, bool dark = false, bool rowStates = false)
    {
        AppState::setInstance(&demo.state());
        ZuvoTheme::instance()->setMode(dark ? ZuvoTheme::Mode::Dark : ZuvoTheme::Mode::Light);
        ZuvoTheme::instance()->setFontScale(fontScale);
        const QString id = channel.startsWith(u"type:"_s)
            ? channelOfType(demo, channel.mid(5).toUtf8().constData())
            : demo.channelNamed(channel.toUtf8().constData());
        // History enough to scroll away from: two people taking turns.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-3600);
        const QList<boost::json::object> &users = demo.demo().world().users;
        for (int i = 0; i < 40; ++i) {
            demo.demo().chat().addMessage(
                { { "_id", ulidAt(start.addSecs(60 * i), i).toStdString() },
                  { "channel", id.toStdString() },
                  { "author", users.at(1 + i % 2).at("_id") },
                  { "content", (u"较早的消息 "_s + QString::number(i)).toStdString() } });
        }
        channelId = id;
        if (rowStates)
            seeded = seedRowStates(demo.demo(), id);
        QQmlComponent component(&harness.engine());
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                          "ApplicationWindow { width: 720; height: 640; visible: true\n"
                          "  color: ZuvoTheme.surface\n"
                          "  ChatView { anchors.fill: parent; session: AppState; channelId: \""
                              + id.toUtf8()
                              + "\" }\n"
                                "  SnackBarHost { anchors.fill: parent } }",
                          QUrl(u"qrc:/test/ChatWindow.qml"_s));
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qWarning() << component.errorString();
    }
    ~ChatWindow()
    {
        window.reset();
        ZuvoTheme::instance()->setFontScale(1.0);
        AppState::setInstance(nullptr);
    }

    bool open()
    {
        if (!window || !QTest::qWaitForWindowExposed(window.get()))
            return false;
        state = window->findChild<ChatViewState *>(u"chatViewState"_s);
        timeline = findItem(window.get(), u"chatTimeline"_s);
        return state && timeline && QTest::qWaitFor([this] { return !state->loading(); });
    }

    // Types the text and presses Enter, as a person does; true once the
    // server's echo took the place of the pending copy.
    bool send(const QString &text)
    {
        QQuickItem *field = findItem(window.get(), u"composerField"_s);
        if (!field || !field->isEnabled())
            return false;
        field->forceActiveFocus();
        field->setProperty("text", text);
        QTest::keyClick(window.get(), Qt::Key_Return);
        return QTest::qWaitFor([&] {
            const QList<StoatMessage> &messages = state->timeline()->messages();
            return !messages.isEmpty() && messages.constFirst().content() == text
                && !messages.constFirst().pending()
                && !messages.constFirst().id().startsWith(u"local-"_s);
        });
    }

    // Rows of the newest messages, newest first, as far as they exist.
    QList<QQuickItem *> newestRows(int count) const
    {
        QList<QQuickItem *> rows;
        const QList<StoatMessage> &messages = state->timeline()->messages();
        for (int i = 0; i < std::min<int>(count, int(messages.size())); ++i)
            rows.append(messageRowOf(timeline, messages.at(i).id()));
        return rows;
    }

    // What is wrong with the newest rows' layout: each is shown across the
    // whole list, its text at full width, no two overlap, and the newest
    // one ends at the bottom of the list. Empty when all is well.
    QString layoutFault(int count) const
    {
        const QRectF view = sceneRect(timeline);
        const QList<QQuickItem *> rows = newestRows(count);
        for (int i = 0; i < rows.size(); ++i) {
            QQuickItem *row = rows.at(i);
            const QString which = u"row %1"_s.arg(i);
            if (!row)
                return which + u" has no delegate"_s;
            if (!row->isVisible() || row->height() <= 0)
                return which + u" is not shown"_s;
            if (!qFuzzyCompare(row->width(), timeline->width()))
                return which
                    + u" is %1 wide in a list %2 wide"_s.arg(row->width()).arg(timeline->width());
            QQuickItem *content = findVisualItem(row, u"messageContent"_s);
            if (!content || content->width() < timeline->width() / 2)
                return which + u" has its text %1 wide"_s.arg(content ? content->width() : 0);
            // One short line of text, not a column of single characters.
            if (row->height() > 120 * ZuvoTheme::instance()->fontScale())
                return which + u" is %1 high"_s.arg(row->height());
            if (i > 0) {
                const QRectF newer = sceneRect(rows.at(i - 1));
                const QRectF older = sceneRect(row);
                if (older.bottom() > newer.top() + 0.5)
                    return which + u" overlaps the row below it"_s;
            }
        }
        if (!rows.isEmpty() && rows.constFirst()) {
            const qreal gap = view.bottom() - sceneRect(rows.constFirst()).bottom();
            if (std::abs(gap) > 1)
                return u"the newest row ends %1 px above the bottom"_s.arg(gap);
        }
        return {};
    }

    QQuickItem *row(const QString &name) const
    {
        return messageRowOf(timeline, seeded.value(name));
    }

    void saveIfAsked(const QString &name) { saveWindowIfAsked(window.get(), name, 150); }

    DemoSession demo;
    QmlHarness harness;
    std::unique_ptr<QQuickWindow> window;
    ChatViewState *state = nullptr;
    QQuickItem *timeline = nullptr;
    QString channelId;
    QHash<QString, QString> seeded;
};

bool shown(QQuickItem *row, const QString &name)
{
    return !findVisibleItems(row, name).isEmpty();
}

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace

// The timeline's rows as they are laid out on screen, in channels and DMs,
// at the normal and the largest font scale.
class TestChatTimelineLayout : public QObject
{
    Q_OBJECT

    static void cases()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("text channel") << u"闲聊"_s << 1.0;
        QTest::newRow("text channel, largest text") << u"闲聊"_s << 1.3;
        QTest::newRow("direct message") << u"type:DirectMessage"_s << 1.0;
        QTest::newRow("direct message, largest text") << u"type:DirectMessage"_s << 1.3;
        QTest::newRow("group") << u"type:Group"_s << 1.3;
    }

private slots:
    // Two messages sent in a row form one group; both rows show at the
    // bottom of the list, full width, one above the other.
    void messagesSentInARowAreShown_data() { cases(); }
    void messagesSentInARowAreShown()
    {
        QFETCH(QString, channel);
        QFETCH(qreal, fontScale);
        ChatWindow chat(channel, fontScale);
        QVERIFY(chat.open());
        QVERIFY(chat.send(u"第一条"_s));
        QVERIFY(chat.send(u"第二条"_s));
        const QModelIndex newest = chat.state->timeline()->index(0);
        QVERIFY(newest.data(ChatTimelineModel::GroupedRole).toBool());
        QTRY_COMPARE(chat.layoutFault(4), QString());
        ZUVO_VERIFY_NO_QML_WARNINGS(chat.harness);
    }

    // Jumping back from far up the history lands exactly on the newest
    // message; a message sent then is shown like any other.
    void jumpToLatestLandsOnTheNewest_data() { cases(); }
    void jumpToLatestLandsOnTheNewest()
    {
        QFETCH(QString, channel);
        QFETCH(qreal, fontScale);
        ChatWindow chat(channel, fontScale);
        QVERIFY(chat.open());
        QVERIFY(chat.send(u"往上翻之前"_s));
        QVERIFY(chat.send(u"再说一句"_s));

        // Far up the history with the wheel, so that the button shows.
        QQuickItem *jump = findItem(chat.window.get(), u"jumpToLatest"_s);
        QVERIFY(jump);
        const QPoint middle = sceneRect(chat.timeline).center().toPoint();
        for (int i = 0; i < 100 && !chat.state->showJumpToLatest(); ++i) {
            QWheelEvent wheel(middle, chat.window->mapToGlobal(middle), {}, { 0, 360 },
                              Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(chat.window.get(), &wheel);
            QTest::qWait(20);
        }
        QTRY_VERIFY(chat.state->showJumpToLatest() && !chat.timeline->property("moving").toBool());
        QTRY_VERIFY(jump->isVisible() && jump->opacity() == 1);
        QVERIFY(clickItem(jump));
        QTRY_VERIFY(!chat.timeline->property("moving").toBool() && !chat.state->showJumpToLatest());
        QTRY_COMPARE(chat.layoutFault(4), QString());

        QVERIFY(chat.send(u"回到最新之后"_s));
        QVERIFY(chat.send(u"接着再说"_s));
        QTRY_COMPARE(chat.layoutFault(4), QString());
        ZUVO_VERIFY_NO_QML_WARNINGS(chat.harness);
    }

    // The marks of a row as they are drawn: the edit mark beside the time
    // of a group's first row only while hovered, always under a grouped
    // row; the pin; the quote of a message that is not loaded, which still
    // asks for it; the pending ring; a double tap that likes; "更多" at the
    // row's top right corner.
    void rowsShowTheirMarks_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("dark");
        QTest::newRow("channel, light") << u"闲聊"_s << false;
        QTest::newRow("channel, dark") << u"闲聊"_s << true;
        QTest::newRow("direct message, light") << u"type:DirectMessage"_s << false;
        QTest::newRow("direct message, dark") << u"type:DirectMessage"_s << true;
    }
    void rowsShowTheirMarks()
    {
        QFETCH(QString, channel);
        QFETCH(bool, dark);
        ChatWindow chat(channel, 1.0, dark, true);
        QVERIFY(chat.open());
        QTest::mouseMove(chat.window.get(), QPoint(1, 1));

        QQuickItem *first = chat.row(u"first"_s);
        QQuickItem *grouped = chat.row(u"grouped"_s);
        QQuickItem *pinned = chat.row(u"pinned"_s);
        QQuickItem *second = chat.row(u"second"_s);
        QQuickItem *reply = chat.row(u"reply"_s);
        QVERIFY(first && grouped && pinned && second && reply);
        QVERIFY(grouped->property("grouped").toBool());
        QVERIFY(second->property("grouped").toBool());

        QVERIFY(shown(grouped, u"groupedEditMark"_s));
        QCOMPARE(findVisualItem(grouped, u"groupedEditMark"_s)->property("text").toString(),
                 u"(已编辑)"_s);
        QVERIFY(!shown(first, u"groupedEditMark"_s));
        QQuickItem *time = findVisualItem(first, u"messageTime"_s);
        QVERIFY(time);
        QVERIFY(time->property("text").toString().endsWith(u"  (已编辑)"_s));
        QCOMPARE(time->opacity(), 0.0);
        QTest::mouseMove(chat.window.get(), centreOf(first));
        QTRY_COMPARE(time->opacity(), 1.0);
        QTest::mouseMove(chat.window.get(), QPoint(1, 1));
        QTRY_COMPARE(time->opacity(), 0.0);

        QVERIFY(shown(pinned, u"pinMark"_s));
        QVERIFY(!shown(first, u"pinMark"_s));

        QVERIFY(shown(reply, u"replyQuote"_s));
        QCOMPARE(findVisualItem(reply, u"replyQuoteText"_s)->property("text").toString(),
                 u"原消息不可用"_s);
        QVERIFY(!shown(reply, u"replyQuoteName"_s));
        // A message whose send has not been answered: the ring, no toolbar.
        auto hold = std::make_shared<StandinHold>();
        chat.demo.server().respond("POST", u"/api/channels/"_s + chat.channelId + u"/messages"_s,
                                   StandinReply::json(boost::json::object {}).heldBy(hold));
        QQuickItem *field = findItem(chat.window.get(), u"composerField"_s);
        field->forceActiveFocus();
        field->setProperty("text", u"还在路上的消息"_s);
        QTest::keyClick(chat.window.get(), Qt::Key_Return);
        QTRY_VERIFY(chat.state->timeline()->messages().constFirst().pending());
        QQuickItem *pending = nullptr;
        QTRY_VERIFY((pending = messageRowOf(chat.timeline,
                                            chat.state->timeline()->messages().constFirst().id())));
        QTRY_VERIFY(shown(pending, u"pendingRing"_s));
        QTRY_COMPARE(chat.layoutFault(6), QString());
        chat.saveIfAsked((channel.startsWith(u"type:"_s) ? u"chat_dm_"_s : u"chat_channel_"_s)
                         + (dark ? u"dark"_s : u"light"_s));

        // The quote of a message not loaded still asks for it.
        QSignalSpy jumps(reply, SIGNAL(jumpRequested(QString)));
        QVERIFY(clickItem(findVisualItem(reply, u"replyQuote"_s)));
        QCOMPARE(jumps.size(), 1);
        QCOMPARE(jumps.at(0).at(0).toString(), u"01HQ00000000000000NOTLOADED"_s);

        // A double tap on the text likes it.
        QQuickItem *text = findVisualItem(second, u"messageContent"_s);
        QTest::mouseDClick(chat.window.get(), Qt::LeftButton, {}, centreOf(text));
        const QString likePath = u"/api/channels/"_s + chat.channelId + u"/messages/"_s
            + chat.seeded.value(u"second"_s) + u"/reactions/%F0%9F%91%8D"_s;
        QTRY_COMPARE(chat.demo.server().requestsTo("PUT", likePath).size(), 1);

        // "更多" opens the menu at the row's top right corner.
        QTest::mouseMove(chat.window.get(), centreOf(second));
        QQuickItem *more = findVisualItem(second, u"moreButton"_s);
        QTRY_VERIFY(more->isVisible());
        QTRY_VERIFY(shown(second, u"reaction_👍"_s));
        QTest::qWait(100);
        QSignalSpy menus(second, SIGNAL(actionsRequested(QString, QVariant)));
        QQuickItem *frame = findVisualItem(second, u"messageFrame"_s);
        const QPointF topRight = frame->mapToGlobal(QPointF(frame->width(), 0));
        QVERIFY(clickItem(more));
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.at(0).at(1).toPointF(), topRight);
        QTest::keyClick(chat.window.get(), Qt::Key_Escape);
        QTest::mouseMove(chat.window.get(), QPoint(1, 1));
        QTest::qWait(300);

        QTest::mouseMove(chat.window.get(), centreOf(pending));
        QTest::qWait(50);
        QVERIFY(!shown(pending, u"hoverToolbar"_s));

        // A send that fails: its text in the error colour, the retry mark,
        // no toolbar. Sends go one at a time, so the held one is answered
        // first (its row stays pending: the answer has no echo).
        hold->release();
        StandinReply down;
        down.status = 503;
        chat.demo.server().respond("POST", u"/api/channels/"_s + chat.channelId + u"/messages"_s,
                                   down);
        field->forceActiveFocus();
        field->setProperty("text", u"没发出去的消息"_s);
        QTest::keyClick(chat.window.get(), Qt::Key_Return);
        QTRY_VERIFY(chat.state->timeline()->messages().constFirst().failed());
        QQuickItem *failed = nullptr;
        QTRY_VERIFY((failed = messageRowOf(chat.timeline,
                                           chat.state->timeline()->messages().constFirst().id())));
        QTRY_VERIFY(shown(failed, u"retryButton"_s));
        QVERIFY(!shown(failed, u"pendingRing"_s));
        QCOMPARE(findVisualItem(failed, u"messageContent"_s)->property("textColor").value<QColor>(),
                 ZuvoTheme::instance()->property("error").value<QColor>());
        QTest::mouseMove(chat.window.get(), centreOf(failed));
        QTest::qWait(50);
        QVERIFY(!shown(failed, u"hoverToolbar"_s));
        QTRY_COMPARE(chat.layoutFault(3), QString());
        ZUVO_VERIFY_NO_QML_WARNINGS(chat.harness);
    }
};

QTEST_MAIN(TestChatTimelineLayout)
#include "tst_chat_timeline_layout.moc"
