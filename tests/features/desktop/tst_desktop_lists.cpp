/*
 * Checks the lists of the desktop workspace through the text and roles their rows show: channel
 * panel, direct messages, space menu and list times. Pure functions are compared with tables of
 * inputs. The channel panel and direct message models get a session, mostly filled from
 * desktopWorld(), and then events are routed into it while signal spies record what the model
 * reports. Small helpers turn rows into one string, so order, headers and closed groups are
 * compared at once. A spy has to be attached after the model is filled or reordered, otherwise
 * those changes would count too.
 */
#include "desktop_world.h"
#include "features/desktop/channel_panel_layout.h"
#include "features/desktop/desktop_channel_panel_model.h"
#include "features/desktop/desktop_dm_list_model.h"
#include "features/desktop/desktop_space_menu_model.h"
#include "features/desktop/format_list_time.h"
#include "local_time_zone.h"
#include "offline_session.h"
#include "ulid_test_utils.h"
#include "voice_call_session.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// The rows that the dataChanged signals a spy caught name, each once.
QList<int> changedRows(const QSignalSpy &spy)
{
    // Rows keep the order in which they were first named. The two index arguments are an inclusive
    // range, so signals for 2..3 and then 3..3 give [2, 3]. Roles are ignored, which lets several
    // signals about one row count as one.
    QList<int> rows;
    for (const QList<QVariant> &signal : spy) {
        const int first = signal.at(0).value<QModelIndex>().row();
        const int last = signal.at(1).value<QModelIndex>().row();
        for (int row = first; row <= last; ++row) {
            if (!rows.contains(row))
                rows.append(row);
        }
    }
    return rows;
}

// "[key:title]" for an open header, "[key:title>]" for a closed one, the
// channel id for a channel.
QString render(const QList<ChannelPanelEntry> &entries)
{
    // Nothing is filtered here: the channels of a closed group are missing from the text only if
    // the layout left them out.
    QStringList parts;
    for (const ChannelPanelEntry &entry : entries) {
        if (entry.header)
            parts << QStringLiteral("[%1:%2%3]")
                         .arg(entry.groupKey, entry.title,
                              entry.open ? QString() : QStringLiteral(">"));
        else
            parts << entry.channel.id();
    }
    return parts.join(u' ');
}

QString renderModel(const QAbstractItemModel &model)
{
    // Unlike render(), this prints no group key, so two groups with the same title look alike. A
    // row without a header flag reads as a channel, because an invalid QVariant converts to false.
    QStringList parts;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data(DesktopChannelPanelModel::HeaderRole).toBool())
            parts << QStringLiteral("[%1%2]").arg(
                index.data(DesktopChannelPanelModel::TitleRole).toString(),
                index.data(DesktopChannelPanelModel::OpenRole).toBool() ? QString()
                                                                        : QStringLiteral(">"));
        else
            parts << index.data(DesktopChannelPanelModel::ChannelIdRole).toString();
    }
    return parts.join(u' ');
}

json::object server(json::array channels, json::array categories)
{
    // The id "s" has to match the server that channels() writes into its channels. The categories
    // key is present even when the array is empty.
    return json::object { { "_id", "s" },
                          { "name", "空间" },
                          { "channels", std::move(channels) },
                          { "categories", std::move(categories) } };
}

json::object category(const char *id, const char *title, json::array channels)
{
    return json::object { { "id", id }, { "title", title }, { "channels", std::move(channels) } };
}

QList<StoatChannel> channels(const QStringList &ids)
{
    // The channels carry no name, so a layout row can be recognised by its id alone. The list
    // keeps the order of the ids given.
    QList<StoatChannel> list;
    for (const QString &id : ids)
        list.append(StoatChannel::fromJson(json::object {
            { "_id", id.toStdString() }, { "channel_type", "TextChannel" }, { "server", "s" } }));
    return list;
}

// A message the server sends into a channel at a given time.
json::object message(const char *channel, const char *author, const QString &content,
                     const QDateTime &at, quint64 serial)
{
    // The object has no time field of its own: a ULID holds its time in its leading part, so the
    // id carries it. Give each message in a test its own serial, which keeps ids apart when they
    // share the same time.
    return json::object { { "type", "Message" },
                          { "_id", testing::ulidAt(at, serial).toStdString() },
                          { "channel", channel },
                          { "author", author },
                          { "content", content.toStdString() } };
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, where there is one. Every test builds its own models and sessions; the time zone set
// at the start is what they share.
class TestDesktopLists : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. If the check fails here, Qt Test skips the remaining
    // tests, so no time is compared in the wrong zone.
    void initTestCase()
    {
        // Local time is China's, whatever the machine says.
        QVERIFY2(testing::useLocalTimeZone("Asia/Shanghai"),
                 "local time does not follow Asia/Shanghai");
    }

    void formatListTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        // Now: Wednesday 2024-03-13, 15:30 in Shanghai (07:30 UTC).
        const auto utc = [](int y, int m, int d, int h, int min) {
            // Inputs are given in UTC and expected texts in Shanghai time, eight hours ahead, so
            // each row also exercises the conversion.
            return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
        };
        // An invalid QDateTime stands for "no time"; formatListTime() below turns it into nullopt.
        QTest::newRow("none") << QDateTime() << QString();
        QTest::newRow("today, morning") << utc(2024, 3, 13, 1, 5) << u"09:05"_s;
        QTest::newRow("today by local date, yesterday in UTC")
            << utc(2024, 3, 12, 16, 30) << u"00:30"_s;
        // 22:00 local is after the 15:30 of now: a time still to come today is shown as a clock
        // time, and so is one on a later date in the next row.
        QTest::newRow("later today") << utc(2024, 3, 13, 14, 0) << u"22:00"_s;
        QTest::newRow("a later date") << utc(2024, 3, 15, 2, 0) << u"10:00"_s;
        // 15:59 UTC is 23:59 local on the 12th, less than sixteen hours before now. It still reads
        // as yesterday, so days are counted by calendar date and not in spans of 24 hours.
        QTest::newRow("yesterday, late") << utc(2024, 3, 12, 15, 59) << u"昨天"_s;
        QTest::newRow("two days ago") << utc(2024, 3, 11, 4, 0) << u"周一"_s;
        QTest::newRow("four days ago") << utc(2024, 3, 9, 4, 0) << u"周六"_s;
        // Six days back is the last date that gets a weekday. One day further is a Wednesday like
        // today, where the weekday name would be ambiguous, so the next row expects month and day.
        QTest::newRow("six days ago") << utc(2024, 3, 7, 4, 0) << u"周四"_s;
        QTest::newRow("a week ago") << utc(2024, 3, 6, 4, 0) << u"3/6"_s;
        QTest::newRow("earlier this year") << utc(2024, 1, 2, 4, 0) << u"1/2"_s;
        // 17:00 UTC on 31 December is 01:00 on 1 January 2024 in Shanghai, so the year is left
        // out. The next row, at 15:00 UTC, is still 23:00 in 2023 locally and shows its year.
        QTest::newRow("new year's day in Shanghai") << utc(2023, 12, 31, 17, 0) << u"1/1"_s;
        QTest::newRow("another year") << utc(2023, 12, 31, 15, 0) << u"2023/12/31"_s;
        QTest::newRow("long ago") << utc(2019, 7, 3, 4, 0) << u"2019/7/3"_s;
    }
    void formatListTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        const QDateTime now(QDate(2024, 3, 13), QTime(7, 30), Qt::UTC);
        // Now is passed in as a fixed value, so the result does not depend on the day the test
        // runs.
        const std::optional<QDateTime> given = time.isValid() ? std::optional(time) : std::nullopt;
        QCOMPARE(zuvo::formatListTime(given, now), text);
    }

    void layout_data()
    {
        // The space travels as serialized JSON and is parsed again in layout(). The closed column
        // holds group keys, not titles.
        QTest::addColumn<QByteArray>("space");
        QTest::addColumn<QStringList>("channelIds");
        QTest::addColumn<QStringList>("closed");
        QTest::addColumn<QString>("rows");

        const auto text = [](const json::object &object) {
            return QByteArray::fromStdString(json::serialize(object));
        };
        const QStringList five { u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s, u"c5"_s };
        // Category a lists c3 before c1, against the order of the space, to show that the category
        // decides the order of its rows. The id "gone" matches no channel handed to the layout and
        // must give no row.
        const json::object grouped
            = server(json::array { "c1", "c2", "c3", "c4", "c5" },
                     json::array { category("a", "文字", json::array { "c3", "c1" }),
                                   category("b", "更多", json::array { "c2", "c4", "gone" }) });
        // Both channels are without a category here, yet no 未分组 header is expected: that header
        // appears only beside real categories.
        QTest::newRow("no categories: no headers")
            << text(server(json::array { "c1", "c2" }, json::array {}))
            << QStringList { u"c1"_s, u"c2"_s } << QStringList() << u"c1 c2"_s;
        QTest::newRow("categories in their order, then 未分组")
            << text(grouped) << five << QStringList()
            << u"[a:文字] c3 c1 [b:更多] c2 c4 [__uncategorized:未分组] c5"_s;
        QTest::newRow("a closed category keeps its header")
            << text(grouped) << five << QStringList { u"a"_s }
            << u"[a:文字>] [b:更多] c2 c4 [__uncategorized:未分组] c5"_s;
        QTest::newRow("未分组 closes like a category")
            << text(grouped) << five << QStringList { u"__uncategorized"_s }
            << u"[a:文字] c3 c1 [b:更多] c2 c4 [__uncategorized:未分组>]"_s;
        // The space still names c5, but it is not among the channels passed in. The leftover group
        // is therefore built from the channels given, and without any it loses its header, unlike
        // an empty category.
        QTest::newRow("everything categorized: no 未分组")
            << text(grouped) << QStringList { u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s } << QStringList()
            << u"[a:文字] c3 c1 [b:更多] c2 c4"_s;
        QTest::newRow("listed twice, shown twice; an empty category shows its header")
            << text(server(json::array { "c1", "c2" },
                           json::array { category("a", "甲", json::array { "c1" }),
                                         category("b", "乙", json::array { "c1", "c2" }),
                                         category("c", "丙", json::array {}) }))
            << QStringList { u"c1"_s, u"c2"_s } << QStringList()
            << u"[a:甲] c1 [b:乙] c1 c2 [c:丙]"_s;
    }
    void layout()
    {
        QFETCH(QByteArray, space);
        QFETCH(QStringList, channelIds);
        QFETCH(QStringList, closed);
        QFETCH(QString, rows);
        // Only closed groups are entered, with false. A key that is absent from the map has to
        // count as open, which is why an empty list shows every group unfolded.
        QHash<QString, bool> open;
        for (const QString &key : closed)
            open.insert(key, false);
        const StoatServer parsed = StoatServer::fromJson(json::parse(space.toStdString()));
        QCOMPARE(render(channelPanelLayout(parsed, channels(channelIds), open)), rows);
    }

    // The open flags belong to category ids and outlive a change of space;
    // rows follow the space's channels, unread counts and previews.
    void panelFollowsSpacesAndKeepsFlags()
    {
        // Locals are destroyed in reverse order, so the tester goes first, then the model, then
        // the session whose raw pointer the model was given. Keep the declarations in this order.
        auto session = testing::offlineSession();
        session->setReady(testing::desktopWorld());
        DesktopChannelPanelModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSession(session.get());
        model.setServerId(QStringLiteral("s1"));
        QCOMPARE(model.spaceName(), QStringLiteral("读书会"));
        // desktopWorld() makes me, lin and chen members of s1. Of these, me and lin are online,
        // hence 2 below; wang is online as well but not a member, and must not be counted.
        QCOMPARE(model.memberCount(), 3);
        QCOMPARE(model.onlineCount(), 2);
        QVERIFY(!model.isOwner()); // nobody is signed in
        QCOMPARE(renderModel(model), u"[文字] c3 c1 [更多] c2 c4 [未分组] c5"_s);

        model.toggleCategory(QStringLiteral("cat-a"));
        model.toggleCategory(QStringLiteral("__uncategorized"));
        QCOMPARE(renderModel(model), u"[文字>] [更多] c2 c4 [未分组>]"_s);
        model.setServerId(QStringLiteral("s2"));
        // s2 has a category with the same id cat-a, so it appears closed although it was toggled
        // in s1. The key __uncategorized is shared by the spaces in the same way.
        QCOMPARE(renderModel(model), u"[公告区>] [未分组>]"_s);
        model.setServerId(QStringLiteral("s3"));
        // The closed flag of __uncategorized hides nothing in s3: without categories there is no
        // header to open it again, so the channels stay visible.
        QCOMPARE(renderModel(model), u"e1 e2"_s);
        model.setServerId(QStringLiteral("s1"));
        model.toggleCategory(QStringLiteral("cat-a"));
        QCOMPARE(renderModel(model), u"[文字] c3 c1 [更多] c2 c4 [未分组>]"_s);

        // Row 0 is the header and row 1 is c3, so row 2 is c1. Its stored description has spaces
        // on both sides, which the role trims. It has no message yet, hence the placeholder and
        // the empty time.
        const QModelIndex chat = model.index(2, 0);
        QCOMPARE(chat.data(DesktopChannelPanelModel::DescriptionRole).toString(), u"随便聊聊"_s);
        QCOMPARE(chat.data(DesktopChannelPanelModel::PreviewRole).toString(), u"暂无消息"_s);
        QCOMPARE(chat.data(DesktopChannelPanelModel::TimeRole).toString(), QString());
    }

    // A voice row reads "N 人在语音" from the rooms' head counts, the own
    // call's participant count once the call is there, and shows the
    // in-call mark; "语音频道" while nobody is in.
    void voiceRowsShowWhoIsIn()
    {
        testing::VoiceCallSession call;
        const StoatChannel sharing = call.channel("线上分享");
        call.demo->server().respond("GET", u"/api/v1/public/voice/rooms"_s,
                                    testing::StandinReply::json({ { "rooms", json::object {} } }));
        DesktopChannelPanelModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSession(&call.state());
        model.setServerId(*sharing.serverId());
        // Looks the row up by channel id on each call, so it holds even if rows move. While the
        // row is absent it returns an invalid QVariant, which reads as an empty string and lets
        // QTRY_COMPARE go on waiting.
        const auto value = [&](int role) {
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex index = model.index(row, 0);
                if (index.data(DesktopChannelPanelModel::ChannelIdRole).toString() == sharing.id())
                    return index.data(role);
            }
            return QVariant();
        };
        QTRY_COMPARE(value(DesktopChannelPanelModel::PreviewRole).toString(), u"语音频道"_s);
        call.demo->server().respond(
            "GET", u"/api/v1/public/voice/rooms"_s,
            testing::StandinReply::json(
                { { "rooms", json::object { { sharing.id().toStdString(), 2 } } } }));
        // Nothing here asks for a refresh: QTRY_COMPARE runs the event loop until the new answer
        // has reached the row, or times out.
        QTRY_COMPARE(value(DesktopChannelPanelModel::PreviewRole).toString(), u"2 人在语音"_s);
        QCOMPARE(value(DesktopChannelPanelModel::VoiceCountRole).toInt(), 2);
        QVERIFY(!value(DesktopChannelPanelModel::InVoiceRole).toBool());

        // The numeric peers are tied to users before joining, so they are already known when the
        // engine reports 2001 and 2002.
        call.demo->demo().zuvo().setPeerIdentity(2001, call.otherUser(0));
        call.demo->demo().zuvo().setPeerIdentity(2002, call.otherUser(1));
        testing::awaitTask(call.state().voice()->join(sharing));
        // The engine pointer is checked after the join and before the emits below, which would
        // dereference it.
        QVERIFY(call.engine);
        emit call.engine->userJoined(2001);
        emit call.engine->userJoined(2002);
        QTRY_COMPARE(value(DesktopChannelPanelModel::PreviewRole).toString(), u"3 人在语音"_s);
        QCOMPARE(value(DesktopChannelPanelModel::VoiceCountRole).toInt(), 3);
        QVERIFY(value(DesktopChannelPanelModel::InVoiceRole).toBool());
    }

    // One message into one channel changes that channel's row once; a
    // mention in it reads as the user name; a switch of the selection
    // touches the two rows concerned.
    void oneEventUpdatesOneRow()
    {
        auto session = testing::offlineSession();
        session->setReady(testing::desktopWorld());
        DesktopChannelPanelModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSession(session.get());
        model.setServerId(QStringLiteral("s1"));
        // The spies start after the space is set, so filling the rows is not counted. The reset
        // and insert spies are not cleared and cover everything up to the end of the test.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        const QDateTime now = QDateTime::currentDateTime();
        session->events()->route(
            message("c4", "lin", QStringLiteral("看看 <@chen> 的书单"), now, 1));
        // Its unread count and its preview: one row.
        QCOMPARE(changedRows(changed).size(), 1);
        // Read from the signal instead of being fixed in the test; the role checks below confirm
        // that it is the row of c4. It is used again for the second message, as rows must not
        // move.
        const int row = changedRows(changed).first();
        const QModelIndex c4 = model.index(row, 0);
        QCOMPARE(c4.data(DesktopChannelPanelModel::ChannelIdRole).toString(), u"c4"_s);
        QCOMPARE(c4.data(DesktopChannelPanelModel::UnreadRole).toInt(), 1);
        // The author's name goes in front, and the id in <@chen> is replaced by the user name
        // "Chen".
        QCOMPARE(c4.data(DesktopChannelPanelModel::PreviewRole).toString(),
                 u"林小雨: 看看 @Chen 的书单"_s);
        QCOMPARE(c4.data(DesktopChannelPanelModel::TimeRole).toString(),
                 now.toString(QStringLiteral("HH:mm")));

        // Another space's channel: nothing here.
        changed.clear();
        // d1 belongs to s2 while the panel shows s1, so its message must not cause any dataChanged
        // here.
        session->events()->route(message("d1", "lin", QStringLiteral("你好"), now, 2));
        QCOMPARE(changed.count(), 0);
        // Attachments only.
        session->events()->route(message("c4", "chen", QString(), now, 3));
        QCOMPARE(changedRows(changed), QList<int> { row });
        QCOMPARE(model.index(row, 0).data(DesktopChannelPanelModel::PreviewRole).toString(),
                 u"Chen: [附件]"_s);

        changed.clear();
        session->derived()->setSelectedChannelId(QStringLiteral("c4"));
        // Nothing was selected before, so only c4 changes. Moving to c1 then adds two signals, one
        // for the row that loses the selection and one for the row that gains it, giving 3 in
        // total.
        QCOMPARE(changed.count(), 1);
        session->derived()->setSelectedChannelId(QStringLiteral("c1"));
        QCOMPARE(changed.count(), 3);
        // Events and selection must reach the view as changes to existing rows; a reset would make
        // it rebuild the whole list.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 0);
    }

    // Favourites first, each group in snapshot order; names and previews
    // as stored.
    void dmListOrdersFavouritesFirst()
    {
        auto session = testing::offlineSession();
        session->setReady(testing::desktopWorld());
        // The own id is needed to tell the two recipients of dm-lin apart: the row takes its name
        // and avatar key from the other one, lin.
        session->derived()->setSelfId(QStringLiteral("me"));
        DesktopDmListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSession(session.get());
        const auto ids = [&model] {
            QStringList list;
            for (int row = 0; row < model.rowCount(); ++row)
                list << model.index(row, 0).data(DesktopDmListModel::ChannelIdRole).toString();
            return list;
        };
        QCOMPARE(ids(), (QStringList { u"dm-lin"_s, u"g1"_s }));
        QCOMPARE(model.index(0, 0).data(DesktopDmListModel::NameRole).toString(), u"林小雨"_s);
        QCOMPARE(model.index(0, 0).data(DesktopDmListModel::AvatarKeyRole).toString(), u"lin"_s);
        QCOMPARE(model.index(1, 0).data(DesktopDmListModel::NameRole).toString(), u"周末出游"_s);

        // Waits for the toggle to finish and requires it to return true, so the order checked next
        // is the settled one.
        QVERIFY(QCoro::waitFor(session->favorites()->toggle(QStringLiteral("g1"))));
        QCOMPARE(ids(), (QStringList { u"g1"_s, u"dm-lin"_s }));
        QVERIFY(model.index(0, 0).data(DesktopDmListModel::FavoriteRole).toBool());

        // Attached after the favourite has moved the rows, so only the message is recorded.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        session->events()->route(message("dm-lin", "lin", QStringLiteral("<@me> 在吗"),
                                         QDateTime::currentDateTime(), 1));
        // dm-lin is in row 1 since g1 became a favourite, and a new message does not lift it above
        // that group.
        QCOMPARE(changedRows(changed), QList<int> { 1 });
        // The mention stays as raw text and no author is put in front, in contrast to the channel
        // panel.
        QCOMPARE(model.index(1, 0).data(DesktopDmListModel::PreviewRole).toString(),
                 u"<@me> 在吗"_s);
        QCOMPARE(model.index(1, 0).data(DesktopDmListModel::UnreadRole).toInt(), 1);
    }

    // The space menu: invite and the public id for everyone, the owner's
    // four entries, or leaving for anyone else; the last entry in red.
    void spaceMenuEntries_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QStringList>("entries"); // key:label

        // The order of the entries is part of the check, and the last one must be the dangerous
        // one.
        QTest::newRow("owner") << true << QStringList { u"invite:邀请成员"_s,
                                                        u"publicId:空间公开 ID"_s,
                                                        u"createChannel:创建频道"_s,
                                                        u"rename:空间设置"_s,
                                                        u"icon:修改空间图标"_s,
                                                        u"delete:删除空间"_s };
        QTest::newRow("member") << false
                                << QStringList { u"invite:邀请成员"_s, u"publicId:空间公开 ID"_s,
                                                 u"leave:离开空间"_s };
    }
    void spaceMenuEntries()
    {
        QFETCH(bool, owner);
        QFETCH(QStringList, entries);
        DesktopSpaceMenuModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows follow a change of ownership both ways.
        model.setOwner(!owner);
        // The first call sets the opposite role, so the rows under test come from a real change:
        // the owner case goes from three entries to six, the member case from six to three.
        model.setOwner(owner);
        QStringList shown;
        QStringList danger;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            const QString key = index.data(DesktopSpaceMenuModel::ActionRole).toString();
            shown << key + u':' + index.data(DesktopSpaceMenuModel::LabelRole).toString();
            if (index.data(DesktopSpaceMenuModel::DangerRole).toBool())
                danger << key;
        }
        QCOMPARE(shown, entries);
        // The expected key is cut from the last entry, as in "delete" from "delete:删除空间".
        // Comparing whole lists also fails if a second row is marked.
        QCOMPARE(danger, QStringList { entries.last().section(u':', 0, 0) });
    }
};

// Supplies main() with an application object, which the waits on the event loop need. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDesktopLists)
#include "tst_desktop_lists.moc"
