/*
 * Checks the Chinese sentence systemLineText builds for a system message: an actor followed by
 * what happened. The actor's name comes from a lookup passed in by the caller, the rest from the
 * message's system type. The table in text_data crosses known and unknown authors with known and
 * unknown types, and a separate test leaves the lookup out.
 */
#include "core/models/stoat_message.h"
#include "features/chat/system_line.h"

#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

class TestSystemLine : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void withoutLookupTheActorIsTheSystem();
};

void TestSystemLine::text_data()
{
    QTest::addColumn<QString>("authorId");
    QTest::addColumn<QString>("systemType");
    QTest::addColumn<QString>("expected");

    const QString known = u"U1"_s;
    QTest::newRow("pinned") << known << u"message_pinned"_s << u"alice置顶了一条消息"_s;
    QTest::newRow("unpinned") << known << u"message_unpinned"_s << u"alice取消了一条置顶"_s;
    QTest::newRow("joined") << known << u"user_joined"_s << u"alice加入了空间"_s;
    QTest::newRow("left") << known << u"user_left"_s << u"alice离开了空间"_s;
    QTest::newRow("kicked") << known << u"user_kicked"_s << u"alice被移出了空间"_s;
    QTest::newRow("banned") << known << u"user_banned"_s << u"alice被封禁了"_s;
    QTest::newRow("renamed") << known << u"channel_renamed"_s << u"alice重命名了频道"_s;
    QTest::newRow("description") << known << u"channel_description_changed"_s
                                 << u"alice修改了频道简介"_s;
    QTest::newRow("icon") << known << u"channel_icon_changed"_s << u"alice更换了频道图标"_s;
    QTest::newRow("ownership") << known << u"channel_ownership_changed"_s
                               << u"alice转让了频道所有权"_s;
    // A type without a wording of its own gets the general sentence instead of an empty line. The
    // next two rows show that types are matched with their exact case and that an empty type
    // counts as unknown.
    QTest::newRow("unknown type") << known << u"text"_s << u"alice进行了一项操作"_s;
    QTest::newRow("type differs in case") << known << u"USER_JOINED"_s << u"alice进行了一项操作"_s;
    QTest::newRow("empty type") << known << QString() << u"alice进行了一项操作"_s;
    // An empty name is still an answer from the lookup, so the sentence starts at the verb; 系统
    // stands in only when the lookup finds nobody.
    QTest::newRow("known user with an empty name")
        << u"NONAME"_s << u"user_left"_s << u"离开了空间"_s;
    QTest::newRow("unknown author") << u"ZZ"_s << u"user_joined"_s << u"系统加入了空间"_s;
    QTest::newRow("unknown author and type")
        << u"ZZ"_s << u"call_started"_s << u"系统进行了一项操作"_s;
}

void TestSystemLine::text()
{
    QFETCH(QString, authorId);
    QFETCH(QString, systemType);
    QFETCH(QString, expected);

    StoatMessage::Fields fields;
    fields.id = u"01HZX0000000000000000000AA"_s;
    fields.authorId = authorId;
    fields.systemType = systemType;
    // Three outcomes: a name, a user whose name is empty, and nullopt for every other id, such as
    // ZZ.
    const UserNameLookup names = [](const QString &id) -> std::optional<QString> {
        if (id == u"U1"_s)
            return u"alice"_s;
        if (id == u"NONAME"_s)
            return QString();
        return std::nullopt;
    };
    QCOMPARE(systemLineText(StoatMessage(fields), names), expected);
}

void TestSystemLine::withoutLookupTheActorIsTheSystem()
{
    StoatMessage::Fields fields;
    // The same id that text() resolves to alice, so only the absent lookup can account for 系统 in
    // the result.
    fields.authorId = u"U1"_s;
    fields.systemType = u"message_pinned"_s;
    QCOMPARE(systemLineText(StoatMessage(fields), UserNameLookup()), u"系统置顶了一条消息"_s);
}

QTEST_MAIN(TestSystemLine)
#include "tst_system_line.moc"
