#include "demo_session.h"
#include "features/spaces/channel_panel_model.h"
#include "home_test_utils.h"
#include "standin_spaces.h"
#include "voice_call_session.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <boost/json.hpp>

using zuvo::ChannelPanelModel;
using zuvo::testing::DemoSession;

namespace json = boost::json;

namespace {

// The panel's rows: "[title]" for a category, the channel's name for a
// channel.
QStringList layoutOf(const ChannelPanelModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const QString title = model.data(index, ChannelPanelModel::TitleRole).toString();
        rows.append(model.data(index, ChannelPanelModel::KindRole).toInt()
                            == ChannelPanelModel::CategoryRow
                        ? QLatin1Char('[') + title + QLatin1Char(']')
                        : title);
    }
    return rows;
}

// Finds the first row with this channel id, or -1 when the channel has no row. A channel listed in
// two categories has two rows, and the later one is not reachable this way.
int rowOf(const ChannelPanelModel &model, const QString &channelId)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), ChannelPanelModel::ChannelIdRole).toString() == channelId)
            return row;
    }
    return -1;
}

// Edits a space as the server holds it, then reloads the snapshot.
template<typename Edit> void editSpace(DemoSession &demo, const QString &spaceId, Edit edit)
{
    edit(demo.demo().spaces().servers[spaceId.toStdString()].as_object(), demo.demo().spaces());
    zuvo::testing::awaitTask(demo.state().auth()->refreshReady());
}

} // namespace

class TestChannelPanelModel : public QObject
{
    Q_OBJECT

private slots:
    // A voice channel's row tells who is in it: the rooms' head count as
    // "N 人在语音" and the chip's figure, then, once the own call is
    // there, its participants by name and the in-call mark.
    void voiceChannelsShowWhoIsIn()
    {
        zuvo::testing::VoiceCallSession call;
        const zuvo::StoatChannel sharing = call.channel("线上分享");
        ChannelPanelModel model;
        QAbstractItemModelTester tester(&model);
        model.setSession(&call.state());
        model.setServerId(*sharing.serverId());
        // Looks the row up again on each call, so the helper stays right if a reload or a voice
        // event moves the channel.
        const auto value = [&](int role) {
            return model.data(model.index(rowOf(model, sharing.id())), role);
        };
        QVERIFY(rowOf(model, sharing.id()) >= 0);
        QTRY_COMPARE(value(ChannelPanelModel::VoiceCountRole).toInt(), 2);
        QCOMPARE(value(ChannelPanelModel::VoiceLineRole).toString(), QStringLiteral("2 人在语音"));
        QVERIFY(!value(ChannelPanelModel::InVoiceRole).toBool());

        const QString peer = call.otherUser(0);
        // Ties engine uid 2001 to the peer before the engine announces that uid below; the voice
        // line needs this mapping to show a name instead of a number.
        call.demo->demo().zuvo().setPeerIdentity(2001, peer);
        zuvo::testing::awaitTask(call.state().voice()->join(sharing));
        QVERIFY(call.engine);
        emit call.engine->userJoined(2001);
        QTRY_COMPARE(call.state().voice()->state().participantCount(), 2);
        const zuvo::UserMap &users = call.state().derived()->allUsers();
        const QString self = call.state().auth()->state().user()->id();
        // Inside the call the line lists names, the own one first, joined with "、". The count
        // stays 2 because the participants are now self and the peer.
        QTRY_COMPARE(value(ChannelPanelModel::VoiceLineRole).toString(),
                     users.find(self)->username() + QStringLiteral("、")
                         + users.find(peer)->username());
        QCOMPARE(value(ChannelPanelModel::VoiceCountRole).toInt(), 2);
        QVERIFY(value(ChannelPanelModel::InVoiceRole).toBool());

        zuvo::testing::awaitTask(call.state().voice()->leave());
        QTRY_COMPARE(value(ChannelPanelModel::VoiceLineRole).toString(),
                     QStringLiteral("2 人在语音"));
        QVERIFY(!value(ChannelPanelModel::InVoiceRole).toBool());
    }

    // Categories in the space's order, then "其他" for the rest; ids without
    // a channel are dropped, a channel listed twice shows twice; hidden
    // (bit 20 denied) channels are left out; favourites come first.
    void layout_data()
    {
        // Names the edit that layout() applies; an empty string matches no branch there, so the
        // seeded space is checked as it is.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("as seeded")
            << QString()
            << zuvo::testing::strings(
                   { "[文字频道]", "公告", "闲聊", "意见反馈", "[语音频道]", "语音大厅" });
        // 意见反馈 is taken out of the first category and an id that belongs to no channel is put in.
        // The first then shows up under "[其他]", the second gives no row.
        QTest::newRow("uncategorised and unknown ids")
            << QStringLiteral("moveFeedbackOut")
            << zuvo::testing::strings({ "[文字频道]", "公告", "闲聊", "[语音频道]", "语音大厅",
                                        "[其他]", "意见反馈" });
        QTest::newRow("listed twice")
            << QStringLiteral("listLoungeTwice")
            << zuvo::testing::strings(
                   { "[文字频道]", "公告", "闲聊", "意见反馈", "[语音频道]", "语音大厅", "闲聊" });
        QTest::newRow("no categories")
            << QStringLiteral("dropCategories")
            << zuvo::testing::strings({ "[其他]", "公告", "闲聊", "意见反馈", "语音大厅" });
        QTest::newRow("hidden channel")
            << QStringLiteral("hideAnnouncements")
            << zuvo::testing::strings(
                   { "[文字频道]", "闲聊", "意见反馈", "[语音频道]", "语音大厅" });
        QTest::newRow("favourites first")
            << QStringLiteral("favourFeedback")
            << zuvo::testing::strings(
                   { "[文字频道]", "意见反馈", "公告", "闲聊", "[语音频道]", "语音大厅" });
        // A closed category keeps its header row and loses its channel rows, so the panel is not
        // empty.
        QTest::newRow("closed category")
            << QStringLiteral("closeText")
            << zuvo::testing::strings({ "[文字频道]", "[语音频道]", "语音大厅" });
        QTest::newRow("no channels") << QStringLiteral("noChannels") << QStringList {};
    }
    void layout()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        DemoSession demo;
        const QString spaceId
            = zuvo::testing::spaceNamed(demo.state(), QStringLiteral("ZUVO 官方社区"));
        const QString announcements = demo.channelNamed("公告");
        const QString lounge = demo.channelNamed("闲聊");
        const QString feedback = demo.channelNamed("意见反馈");
        ChannelPanelModel model;
        QAbstractItemModelTester tester(&model);
        model.setSession(&demo.state());
        model.setServerId(spaceId);

        const auto text = [](const QString &id) {
            return json::value(id.toStdString());
        };
        // The model is already bound here, so each branch exercises a live update, with the model
        // tester watching the signals. The branch names have to match the `change` column: an
        // unknown name would silently leave the seeded layout.
        if (change == QLatin1String("moveFeedbackOut")) {
            editSpace(demo, spaceId, [&](json::object &space, auto &) {
                space["categories"].as_array()[0].as_object()["channels"]
                    = json::array { text(announcements), "01HQGONE0000000000000000000",
                                    text(lounge) };
            });
        } else if (change == QLatin1String("listLoungeTwice")) {
            editSpace(demo, spaceId, [&](json::object &space, auto &) {
                space["categories"].as_array()[1].as_object()["channels"].as_array().push_back(
                    text(lounge));
            });
        } else if (change == QLatin1String("dropCategories")) {
            editSpace(demo, spaceId,
                      [&](json::object &space, auto &) { space["categories"] = json::array {}; });
        } else if (change == QLatin1String("hideAnnouncements")) {
            editSpace(demo, spaceId, [&](json::object &, auto &spaces) {
                // Allows nothing and denies 1 << 20 = 1048576, the bit whose denial hides the
                // channel. The shift is done in 64 bits to match the JSON integer type.
                spaces.channels[announcements.toStdString()].as_object()["default_permissions"]
                    = json::object { { "a", 0 }, { "d", std::int64_t(1) << 20 } };
            });
        } else if (change == QLatin1String("favourFeedback")) {
            // Favourites belong to the session's state and not to the space, so no snapshot reload
            // is involved.
            zuvo::testing::awaitTask(demo.state().favorites()->toggle(feedback));
        } else if (change == QLatin1String("closeText")) {
            model.toggleCategory(QStringLiteral("cat-text"));
        } else if (change == QLatin1String("noChannels")) {
            // Both lists are emptied: with the categories alone gone, the channels would gather
            // under "[其他]", as in the "no categories" row.
            editSpace(demo, spaceId, [&](json::object &space, auto &) {
                space["channels"] = json::array {};
                space["categories"] = json::array {};
            });
        }
        QCOMPARE(layoutOf(model), rows);
        // True for the "no channels" row alone; a closed category still leaves headers, so that
        // case has to report false.
        QCOMPARE(model.noChannels(), rows.isEmpty());
        QVERIFY(!model.showCreateCategory()); // not a manager here
    }

    // Previews name the author and decode mentions; unread counts follow
    // the events of the space's own channels; "99+" from 100 on.
    void previewsAndUnreadPills()
    {
        DemoSession demo;
        const QString spaceId
            = zuvo::testing::spaceNamed(demo.state(), QStringLiteral("ZUVO 官方社区"));
        const QString lounge = demo.channelNamed("闲聊");
        const QString peer = demo.demo().world().peerId;
        ChannelPanelModel model;
        QAbstractItemModelTester tester(&model);
        model.setSession(&demo.state());
        model.setServerId(spaceId);

        // The last messages are fetched for the text channels only; the
        // label is the member's nickname.
        QTRY_VERIFY(model.data(model.index(rowOf(model, lounge)), ChannelPanelModel::PreviewRole)
                        .toString()
                        .startsWith(QStringLiteral("大文: ")));
        // Asked after the lounge's preview has arrived, so previews are known to be coming in by
        // the time the voice channel is expected to have none.
        QCOMPARE(model.data(model.index(rowOf(model, demo.channelNamed("语音大厅"))),
                            ChannelPanelModel::PreviewRole),
                 QString());

        QSignalSpy changes(&model, &ChannelPanelModel::dataChanged);
        // Text made of spaces alone counts as no text: the preview shows the attachment
        // placeholder, yet the message still raises the unread count to 1.
        zuvo::testing::receiveMessage(demo.state(), lounge, peer, QStringLiteral("   "));
        // This index is kept for the rest of the test, which relies on none of the later steps
        // adding, removing or moving rows.
        const QModelIndex row = model.index(rowOf(model, lounge));
        QCOMPARE(model.data(row, ChannelPanelModel::UnreadRole).toInt(), 1);
        QCOMPARE(model.data(row, ChannelPanelModel::PreviewRole).toString(),
                 QStringLiteral("林小雨: [附件消息]"));
        QVERIFY(!changes.isEmpty());
        // The raw `<@id>` mention has to come out as "@" plus the user's display name. This is the
        // second unread message.
        zuvo::testing::receiveMessage(
            demo.state(), lounge, peer,
            QStringLiteral("<@%1> 看这里").arg(demo.demo().world().selfId));
        QCOMPARE(model.data(row, ChannelPanelModel::PreviewRole).toString(),
                 QStringLiteral("林小雨: @演示用户 看这里"));
        QCOMPARE(model.data(row, ChannelPanelModel::UnreadRole).toInt(), 2);

        // Another space's message changes nothing here.
        changes.clear();
        // 本周书目 belongs to 周末读书会, not to the bound space. The spy was cleared just before, so a
        // single stray dataChanged would show.
        zuvo::testing::receiveMessage(demo.state(), demo.channelNamed("本周书目"), peer,
                                      QStringLiteral("hi"));
        QCOMPARE(changes.size(), 0);

        // Two messages are unread already, so 98 more make exactly 100, the smallest count shown
        // as "99+".
        for (int i = 0; i < 98; ++i)
            zuvo::testing::receiveMessage(demo.state(), lounge, peer, QStringLiteral("刷屏"));
        QCOMPARE(model.data(row, ChannelPanelModel::UnreadTextRole).toString(),
                 QStringLiteral("99+"));

        // Opening the channel selects it and marks it read.
        QCOMPARE(model.openChannel(lounge), ChannelPanelModel::OpenChat);
        QCOMPARE(demo.state().derived()->selectedChannelId(), lounge);
        QCOMPARE(model.data(row, ChannelPanelModel::UnreadRole).toInt(), 0);
        // A voice channel is not selected.
        QCOMPARE(model.openChannel(demo.channelNamed("语音大厅")), ChannelPanelModel::JoinVoice);
        QCOMPARE(demo.state().derived()->selectedChannelId(), lounge);
    }

    // The owner manages the space: the category "+" and long press, and
    // "创建分组" while the space has no categories; the channel menu offers
    // management to the owner only while rights are unknown or missing.
    void managementOfTheOwnersSpace()
    {
        DemoSession demo;
        const QString clubId
            = zuvo::testing::spaceNamed(demo.state(), QStringLiteral("周末读书会"));
        ChannelPanelModel model;
        model.setSession(&demo.state());
        model.setServerId(clubId);
        QVERIFY(model.canManage());
        QVERIFY(model.showCreateCategory());
        // This space has no categories, so its channels all sit under the "其他" header at row 0.
        // That header stands for no stored category, hence nothing to rename or delete.
        QCOMPARE(layoutOf(model), (zuvo::testing::strings({ "[其他]", "本周书目", "线上分享" })));
        // "其他" takes no management.
        QVERIFY(!model.data(model.index(0), ChannelPanelModel::ManageableRole).toBool());
        QVERIFY(model.menuFor(demo.channelNamed("本周书目")).canManage);

        // The same model is pointed at a space the account does not own; the rights have to follow
        // the new space and not linger from the old one.
        model.setServerId(zuvo::testing::spaceNamed(demo.state(), QStringLiteral("ZUVO 官方社区")));
        QVERIFY(!model.canManage());
        const zuvo::ChannelMenu menu = model.menuFor(demo.channelNamed("公告"));
        QVERIFY(!menu.canManage);
        // The header puts the channel's description on a second line below "# " and its name.
        QCOMPARE(menu.header, QStringLiteral("# 公告\n官方公告"));
        QCOMPARE(menu.levelTitle, QStringLiteral("通知：全部消息"));
        // Row 0 is the header of the text category. Its three channels take rows 1 to 3, which
        // puts the voice category's header at row 4, where adding a channel defaults to voice.
        QVERIFY(model.data(model.index(0), ChannelPanelModel::AddsVoiceRole) == false);
        QVERIFY(model.data(model.index(4), ChannelPanelModel::AddsVoiceRole) == true);
    }
};

QTEST_MAIN(TestChannelPanelModel)
#include "tst_channel_panel_model.moc"
