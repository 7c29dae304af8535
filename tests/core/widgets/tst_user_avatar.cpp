/*
 * Checks how a user without a picture is drawn, which colour the presence dot takes, and how the
 * QML avatar puts these together. The table-driven tests call the static functions of AvatarLook
 * with fixed inputs and results. The last test loads two avatars in QML, with a FakeSession
 * supplying the instance configuration, and inspects their items by object name. It uses the id
 * "u9" from the colour table, so the view must show the colour expected there.
 */
#include "config/instance_config.h"
#include "core/widgets/avatar_look.h"
#include "qml_harness.h"
#include "quick_test_utils.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <boost/json.hpp>

using zuvo::AvatarLook;
using zuvo::StoatUser;
using zuvo::testing::findItem;
using zuvo::testing::QmlHarness;

namespace {

// What a view needs of the session to show avatars.
class FakeSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zuvo::InstanceConfig instanceConfig MEMBER config CONSTANT)
public:
    // QML reads this through the instanceConfig property, and avatarView() builds the expected
    // picture URL from the same object.
    zuvo::InstanceConfig config { QStringLiteral("chat.example.cn") };
};

// Adds the id and name itself, overwriting any given, so a table row lists only the fields that
// decide the dot's colour.
std::optional<StoatUser> user(boost::json::object json)
{
    json["_id"] = "u1";
    json["username"] = "amy";
    return StoatUser::fromJson(json);
}

} // namespace

class TestUserAvatar : public QObject
{
    Q_OBJECT

private slots:
    // Fixed values: a per-process seeded hash would move them between runs.
    void fallbackColour_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("alice") << QStringLiteral("01HUSERALICE0000000000000") << QColor(0xFF006A6A);
        QTest::newRow("bob") << QStringLiteral("01HUSERBOB00000000000000") << QColor(0xFFB45309);
        // avatarView() expects this same colour for u9; change both together.
        QTest::newRow("short") << QStringLiteral("u9") << QColor(0xFF3B608F);
        QTest::newRow("empty") << QString() << QColor(0xFF48680B);
        // Shares its colour with the empty id: different ids may fall on the same colour.
        QTest::newRow("chinese") << QStringLiteral("张三的账号") << QColor(0xFF48680B);
        QTest::newRow("a") << QStringLiteral("a") << QColor(0xFF7D5260);
        QTest::newRow("c") << QStringLiteral("c") << QColor(0xFF984061);
        QTest::newRow("g") << QStringLiteral("g") << QColor(0xFF0E7490);
        QTest::newRow("h") << QStringLiteral("h") << QColor(0xFF9A4520);
    }
    void fallbackColour()
    {
        QFETCH(QString, userId);
        QFETCH(QColor, colour);
        QCOMPARE(AvatarLook::fallbackColor(userId), colour);
    }

    void fallbackLetter_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("letter");
        QTest::newRow("lower-case latin") << QStringLiteral("alice") << QStringLiteral("A");
        QTest::newRow("empty") << QString() << QStringLiteral("?");
        QTest::newRow("chinese") << QStringLiteral("小明") << QStringLiteral("小");
        // This emoji takes two UTF-16 units, so taking the first QChar would cut it in half.
        QTest::newRow("emoji") << QStringLiteral("😀abc") << QStringLiteral("😀");
        QTest::newRow("emoji with selector")
            << QStringLiteral("❤️love") << QStringLiteral("❤️");
        // Three emoji joined by zero-width joiners count as one letter; the character after them
        // is left out.
        QTest::newRow("family emoji")
            << QStringLiteral("👨‍👩‍👧家") << QStringLiteral("👨‍👩‍👧");
        // The mark stays with its base letter, and the pair is upper-cased as a whole.
        QTest::newRow("combining mark")
            << QStringLiteral("e\u0301cole") << QStringLiteral("E\u0301");
        // Leading space is not trimmed: the first character counts even when it is blank.
        QTest::newRow("space first") << QStringLiteral(" bo") << QStringLiteral(" ");
    }
    void fallbackLetter()
    {
        QFETCH(QString, username);
        QFETCH(QString, letter);
        QCOMPARE(AvatarLook::fallbackLetter(username), letter);
    }

    void presenceDotColour_data()
    {
        QTest::addColumn<std::optional<StoatUser>>("user");
        QTest::addColumn<QColor>("colour");
        // Differs from the other colours in the table, so getting it back shows that the caller's
        // own colour was returned.
        const QColor outline(0xFF777777);
        QTest::newRow("none") << std::optional<StoatUser>() << outline;
        QTest::newRow("offline without presence") << user({ { "online", false } }) << outline;
        // A stated presence outweighs the online flag: Busy stays red while online is false.
        QTest::newRow("offline, still busy")
            << user({ { "online", false }, { "status", { { "presence", "Busy" } } } })
            << QColor(0xFFF44336);
        // The rule works the other way too: Invisible hides a user who is online.
        QTest::newRow("invisible while online")
            << user({ { "online", true }, { "status", { { "presence", "Invisible" } } } })
            << outline;
        QTest::newRow("online without presence")
            << user({ { "online", true } }) << QColor(0xFF4CAF50);
        QTest::newRow("idle") << user(
            { { "online", true }, { "status", { { "presence", "Idle" } } } })
                              << QColor(0xFFFFC107);
        // A presence without a colour of its own gets the online green, even with online false.
        QTest::newRow("unlisted presence")
            << user({ { "online", false }, { "status", { { "presence", "Focus" } } } })
            << QColor(0xFF4CAF50);
    }
    void presenceDotColour()
    {
        QFETCH(std::optional<StoatUser>, user);
        QFETCH(QColor, colour);
        QCOMPARE(AvatarLook::presenceDotColor(user, QColor(0xFF777777)), colour);
    }

    // The letter on the user's colour without a picture; with one, the
    // picture (decoded at twice the diameter) on white and no letter.
    void avatarView()
    {
        QmlHarness harness;
        FakeSession session;
        QQmlComponent component(&harness.engine());
        component.setData(R"(
import QtQuick
import Zuvo
Row {
    required property var session
    UserAvatar { objectName: "letter"; session: parent.session; userId: "u9"; username: "bob"; radius: 20 }
    UserAvatar { objectName: "picture"; session: parent.session; userId: "u9"; username: "bob"; avatarId: "av 1"; radius: 20 }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Avatars.qml")));
        // The session is a required property, so it has to be supplied at creation; a plain
        // create() would fail.
        std::unique_ptr<QObject> root(component.createWithInitialProperties(
            { { QStringLiteral("session"), QVariant::fromValue<QObject *>(&session) } }));
        QVERIFY2(root, qPrintable(component.errorString()));
        // Lets pending events run before the items are inspected.
        QCoreApplication::processEvents();

        QQuickItem *letterAvatar = findItem(root.get(), QStringLiteral("letter"));
        QQuickItem *letter = findItem(letterAvatar, QStringLiteral("avatarLetter"));
        // The width is the diameter, twice the radius of 20.
        QCOMPARE(letterAvatar->width(), 40.0);
        QVERIFY(letter->isVisible());
        QCOMPARE(letter->property("text").toString(), QStringLiteral("B"));
        // At radius 20 the letter is 16 pixels high, 0.8 of the radius.
        QCOMPARE(letter->property("font").value<QFont>().pixelSize(), 16);
        QCOMPARE(findItem(letterAvatar, QStringLiteral("avatarCircle"))->property("color"),
                 QVariant(QColor(0xFF3B608F)));
        QVERIFY(!findItem(letterAvatar, QStringLiteral("avatarPicture"))->isVisible());

        QQuickItem *pictureAvatar = findItem(root.get(), QStringLiteral("picture"));
        QQuickItem *picture = findItem(pictureAvatar, QStringLiteral("avatarPicture"));
        QVERIFY(picture->isVisible());
        QVERIFY(!findItem(pictureAvatar, QStringLiteral("avatarLetter"))->isVisible());
        QCOMPARE(findItem(pictureAvatar, QStringLiteral("avatarCircle"))->property("color"),
                 QVariant(QColor(Qt::white)));
        // The diameter is 40, so decoding at twice that size gives 80 by 80.
        QCOMPARE(picture->property("sourceSize").toSize(), QSize(80, 80));
        // The space in "av 1" makes the id need care in a URL; the view must give the same string
        // as fileUrl().
        QCOMPARE(picture->property("url").toString(),
                 session.config.fileUrl(QStringLiteral("avatars"), QStringLiteral("av 1")));
        // Comes last so that warnings from loading and from the checks above are both caught.
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
    }
};

QTEST_MAIN(TestUserAvatar)
#include "tst_user_avatar.moc"
