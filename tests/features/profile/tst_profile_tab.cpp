#include "await_task.h"
#include "core/platform/file_dialogs.h"
#include "demo_session.h"
#include "features/profile/profile_edit_state.h"
#include "features/profile/profile_tab_state.h"
#include "qml_harness.h"
#include "quick_test_utils.h"
#include "standin_chat.h"
#include "standin_server.h"
#include "state/app_state.h"
#include "state/auth_controller.h"
#include "state/local/font_scale_controller.h"
#include "state/local/notification_settings_controller.h"
#include "state/local/theme_mode_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;

namespace {

// The open dialog answers with one picture file.
class PickedPicture final : public FileDialogs
{
public:
    QString path;
    // Answers at once with the stored path whatever file type is asked for, so no real dialog
    // opens.
    QCoro::Task<QStringList> open(FileTypeGroup, bool) override { co_return QStringList { path }; }
    QCoro::Task<std::optional<QString>> save(FileTypeGroup, QString) override
    {
        co_return std::nullopt;
    }
};

// The session must stay the first member: server and session are references taken from it, and
// members are initialised in the order they are declared.
struct ProfileFixture
{
    DemoSession demoSession;
    StandinServer &server = demoSession.server();
    AppState &session = demoSession.state();
    ProfileTabState profile;
    QStringList notices;

    // Notices are gathered from the moment the session is set, so a test can compare the whole
    // list and also see that nothing else was reported.
    ProfileFixture()
    {
        profile.setSession(&session);
        QObject::connect(&profile, &ProfileTabState::notice,
                         [this](const QString &text) { notices << text; });
    }
};

} // namespace

class TestProfileTab : public QObject
{
    Q_OBJECT

private slots:
    void theUserCardShowsTheSignedInUser()
    {
        ProfileFixture fixture;
        QVERIFY(fixture.profile.hasUser());
        QCOMPARE(fixture.profile.userId(), fixture.demoSession.demo().world().selfId);
        QCOMPARE(fixture.profile.username(), u"演示用户"_s);
        // The version text may arrive after the session is set, so it is waited for, unlike the
        // user data above.
        QTRY_VERIFY(!fixture.profile.versionText().isEmpty());

        fixture.profile.copyUserId();
        QCOMPARE(QGuiApplication::clipboard()->text(), fixture.profile.userId());
        QCOMPARE(fixture.notices, QStringList { u"已复制到剪贴板"_s });
    }

    // Covers an accepted change and then a refused one. The 429 reply has a notice of its own
    // about switching too often, and the presence returns to the last accepted value, Busy.
    void presenceChangesAreSentAndRefusalsShown()
    {
        ProfileFixture fixture;
        fixture.profile.setPresence(u"Busy"_s);
        QTRY_COMPARE(fixture.profile.presence(), u"Busy"_s);
        QCOMPARE(fixture.profile.presenceLabel(), u"勿扰"_s);
        // The state may change before the server has recorded the request, so the request count
        // gets its own wait.
        QTRY_COMPARE(fixture.server.requestsTo("PATCH", u"/api/users/@me"_s).size(), 1);
        const auto body = fixture.server.requestsTo("PATCH", u"/api/users/@me"_s).first().json;
        QCOMPARE(body.at("status").at("presence").as_string(), "Busy");

        fixture.server.respond("PATCH", u"/api/users/@me"_s,
                               StandinReply::error(429, "RateLimited"));
        fixture.profile.setPresence(u"Idle"_s);
        QTRY_COMPARE(fixture.notices, QStringList { u"切换太频繁，请等几秒再试"_s });
        QTRY_COMPARE(fixture.profile.presence(), u"Busy"_s); // put back
    }

    // Blank text is saved as an empty status and gives no notice. In the second half the server
    // refuses, yet statusSaved is still emitted: the signal marks the end of the call, and the
    // notice is what tells a failure.
    void statusIsTrimmedAndItsFailureShown()
    {
        ProfileFixture fixture;
        QSignalSpy saved(&fixture.profile, &ProfileTabState::statusSaved);
        fixture.profile.saveStatus(u"   "_s);
        QVERIFY(saved.wait(5000));
        QVERIFY(fixture.notices.isEmpty());
        QCOMPARE(fixture.profile.statusText(), QString());

        fixture.server.respond("PATCH", u"/api/users/@me"_s,
                               StandinReply::error(500, "InternalError"));
        fixture.profile.saveStatus(u"读书中"_s);
        QVERIFY(saved.wait(5000));
        QCOMPARE(fixture.notices, QStringList { u"状态保存失败"_s });
    }

    // Every choice applies at once and is what a new session reads back.
    void settingsTakeEffectAndPersist()
    {
        ProfileFixture fixture;
        QCOMPARE(fixture.profile.dndLabel(), u"关闭"_s);
        // Minutes since midnight again: 1410 to 420 is 23:30 to 07:00 on the next day.
        fixture.profile.setDnd(1410, 420);
        QTRY_COMPARE(fixture.profile.dndLabel(), u"23:30 – 07:00"_s);
        fixture.profile.setSoundEnabled(false);
        QTRY_VERIFY(!fixture.profile.soundEnabled());
        fixture.profile.setThemeMode(ZuvoTheme::Mode::Light);
        QTRY_COMPARE(fixture.profile.themeMode(), ZuvoTheme::Mode::Light);
        fixture.profile.setFontScale(1.15);
        QTRY_COMPARE(fixture.profile.fontScaleLabel(), u"较大"_s);

        AppState &session = fixture.session;
        // Restoring reads the stored values back into the controllers, so the comparisons below
        // check what was written and not just what was last set in memory.
        awaitTask(session.themeMode()->restore());
        awaitTask(session.fontScale()->restore());
        QCOMPARE(session.themeMode()->state(), ZuvoTheme::Mode::Light);
        QCOMPARE(session.fontScale()->state(), 1.15);
        // A pair of -1 values switches the quiet hours off.
        fixture.profile.setDnd(-1, -1);
        QTRY_COMPARE(fixture.profile.dndLabel(), u"关闭"_s);
    }

    // A scale set here is held to the bounds a stored one is read with.
    void fontScalesStayInBounds_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("kept");
        // Values outside the range move to the nearest bound, 0.5 or 3.0. Not-a-number has no
        // nearest bound, because every ordered comparison with it is false; it becomes the
        // standard scale 1.0.
        QTest::newRow("too small") << 0.1 << 0.5;
        QTest::newRow("too large") << 9.0 << 3.0;
        QTest::newRow("not a number") << std::nan("") << 1.0;
    }
    void fontScalesStayInBounds()
    {
        QFETCH(double, requested);
        QFETCH(double, kept);
        ProfileFixture fixture;
        QVERIFY(awaitTask(fixture.session.fontScale()->setScale(requested)));
        QCOMPARE(fixture.session.fontScale()->state(), kept);
        // The second comparison shows that the bounded value also survives reading back from
        // storage.
        awaitTask(fixture.session.fontScale()->restore());
        QCOMPARE(fixture.session.fontScale()->state(), kept);
    }

    // The spinner ends with the call either way; success signs out.
    void accountDeletion()
    {
        {
            // The refused case has a block of its own, so its session is gone before the one for
            // the successful case is built.
            ProfileFixture fixture;
            fixture.server.respond("POST", u"/zuvo/auth/account/delete"_s,
                                   StandinReply::error(500, "InternalError"));
            fixture.profile.deleteAccount();
            // The flag is set before deleteAccount returns, so it can be checked without waiting.
            QVERIFY(fixture.profile.deletingAccount());
            QTRY_VERIFY_WITH_TIMEOUT(!fixture.profile.deletingAccount(), 5000);
            QCOMPARE(fixture.notices.size(), 1);
            // The start and end of the text are checked and the reason in between is left open.
            // The user stays signed in after a refusal.
            QVERIFY(fixture.notices.first().startsWith(u"注销失败："_s));
            QVERIFY(fixture.notices.first().endsWith(u"，请稍后重试"_s));
            QVERIFY(fixture.session.auth()->state().signedIn());
        }
        ProfileFixture fixture;
        fixture.profile.deleteAccount();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.profile.deletingAccount(), 5000);
        QVERIFY(!fixture.session.auth()->state().signedIn());
        QVERIFY(fixture.notices.isEmpty());
        QCOMPARE(fixture.server.requestsTo("POST", u"/zuvo/auth/account/delete"_s).size(), 1);
    }

    void signOutIsImmediate()
    {
        ProfileFixture fixture;
        fixture.profile.logout();
        QTRY_VERIFY(!fixture.session.auth()->state().signedIn());
    }

    // The avatar uploads when picked and is set only when the sheet saves.
    void avatarUploadsThenSavesWithTheSheet()
    {
        // The upload and the profile change are separate requests. After the pick there is one
        // POST to the avatar path and no PATCH; the PATCH follows with the sheet's save and
        // carries the id that the upload returned.
        ProfileFixture fixture;
        QTemporaryDir dir;
        auto dialogs = std::make_shared<PickedPicture>();
        dialogs->path = dir.filePath(u"me.png"_s);
        QImage(8, 8, QImage::Format_RGB32).save(dialogs->path);
        // The dialog replacement is set for the whole process, so it is taken out again at the end
        // of the test.
        FileDialogs::setPlatform(dialogs);

        ProfileEditState edit;
        edit.setSession(&fixture.session);
        edit.changeAvatar();
        QTRY_VERIFY(edit.uploading());
        QTRY_VERIFY_WITH_TIMEOUT(!edit.uploading(), 5000);
        QVERIFY(!edit.uploadedAvatarId().isEmpty());
        QCOMPARE(fixture.server.requestsTo("POST", u"/autumn/avatars"_s).size(), 1);
        QCOMPARE(fixture.server.requestsTo("PATCH", u"/api/users/@me"_s).size(), 0);

        QSignalSpy saved(&edit, &ProfileEditState::saved);
        // Passing the current name means there is nothing to rename, so this save completes
        // without asking for the password.
        edit.save(fixture.profile.username()); // no new name
        QVERIFY(saved.wait(5000));
        const auto patch = fixture.server.requestsTo("PATCH", u"/api/users/@me"_s);
        QCOMPARE(patch.size(), 1);
        QCOMPARE(QString::fromUtf8(patch.first().json.at("avatar").as_string().c_str()),
                 edit.uploadedAvatarId());
        FileDialogs::setPlatform(nullptr);
    }

    // With the upload refused, the edit state reports the failure, drops the local picture and
    // ends the upload, so the sheet does not go on showing a picture the server does not have.
    void aFailedUploadKeepsThePreviousAvatar()
    {
        ProfileFixture fixture;
        QTemporaryDir dir;
        auto dialogs = std::make_shared<PickedPicture>();
        dialogs->path = dir.filePath(u"me.png"_s);
        QImage(8, 8, QImage::Format_RGB32).save(dialogs->path);
        FileDialogs::setPlatform(dialogs);
        fixture.server.respond("POST", u"/autumn/avatars"_s,
                               StandinReply::error(500, "InternalError"));

        // The spy is connected before the pick, so a quick failure is still counted.
        ProfileEditState edit;
        edit.setSession(&fixture.session);
        QSignalSpy notices(&edit, &ProfileEditState::notice);
        edit.changeAvatar();
        QVERIFY(notices.wait(5000));
        QCOMPARE(notices.first().first().toString(), u"头像上传失败"_s);
        QVERIFY(edit.localPicture().isEmpty());
        QVERIFY(!edit.uploading());
        FileDialogs::setPlatform(nullptr);
    }

    // A password session asks for the password before a new name; an empty
    // one is refused with the controller's text and the sheet stays.
    void aNewUsernameNeedsThePassword()
    {
        // Three attempts share one edit state: cancelled, empty password, right password. The spy
        // on passwordRequested spans them all, which is why the expected count goes 1, 2, 3.
        ProfileFixture fixture;
        ProfileEditState edit;
        edit.setSession(&fixture.session);
        QSignalSpy asked(&edit, &ProfileEditState::passwordRequested);
        edit.save(u"  新名字  "_s);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 5000);
        // Cancelling must end the save at once, otherwise the next attempt would start while one
        // is still running.
        edit.cancelPassword();
        QVERIFY(!edit.saving());

        edit.save(u"新名字"_s);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 5000);
        edit.providePassword(QString());
        QTRY_VERIFY_WITH_TIMEOUT(!edit.saving(), 5000);
        QCOMPARE(edit.errorText(), u"请输入当前账号密码"_s);

        QSignalSpy saved(&edit, &ProfileEditState::saved);
        edit.save(u"新名字"_s);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 3, 5000);
        edit.providePassword(fixture.demoSession.demo().chat().password);
        QVERIFY(saved.wait(5000));
        // The tab state was not touched by the edit, so the new name there shows that the change
        // reached the shared session.
        QTRY_COMPARE(fixture.profile.username(), u"新名字"_s);
    }

    // Loads the real page from a small QML file written to the temporary folder. A signed-in user
    // must give the user card and not its replacement for a missing user.
    void thePageLoads()
    {
        ProfileFixture fixture;
        // Set before loading, because the QML takes AppState as the page's session.
        AppState::setInstance(&fixture.session);
        QmlHarness harness;
        QFile file(u"%1/profile_tab.qml"_s.arg(QDir::tempPath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                   "ApplicationWindow { width: 1100; height: 760; visible: true\n"
                   "  StackView { anchors.fill: parent\n"
                   "    initialItem: ProfileTab { session: AppState } } }\n");
        // Closing writes out the buffered text; the engine opens the file by its path right after.
        file.close();
        QObject *window = harness.load(QUrl::fromLocalFile(file.fileName()));
        QVERIFY2(window, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(findNamed(window, u"userCard"_s)->property("visible").toBool());
        QVERIFY(!findNamed(window, u"missingUserCard"_s)->property("visible").toBool());
        QTRY_COMPARE(findNamed(window, u"versionFooter"_s)->property("text").toString(),
                     u"ZUVONelu v1.1.18"_s);
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        AppState::setInstance(nullptr);
    }

    // In a window too short for either column, each column's scroll bar runs
    // beside its cards, not over their right edge.
    void theScrollBarsRunBesideTheCards()
    {
        // The height of 420 is what makes both columns overflow; in a taller window the bars might
        // not show and there would be nothing to measure.
        ProfileFixture fixture;
        AppState::setInstance(&fixture.session);
        QmlHarness harness;
        QFile file(u"%1/profile_tab_short.qml"_s.arg(QDir::tempPath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport QtQuick.Controls\nimport Zuvo\n"
                   "ApplicationWindow { width: 1100; height: 420; visible: true\n"
                   "  StackView { anchors.fill: parent\n"
                   "    initialItem: ProfileTab { session: AppState } } }\n");
        file.close();
        auto *window
            = qobject_cast<QQuickWindow *>(harness.load(QUrl::fromLocalFile(file.fileName())));
        QVERIFY2(window, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const auto &[scrollerName, columnName] :
             { std::pair(u"profileCardsScroller"_s, u"profileCards"_s),
               std::pair(u"profileSettingsScroller"_s, u"profileSettings"_s) }) {
            QQuickItem *scroller = findItem(window, scrollerName);
            QQuickItem *column = findItem(window, columnName);
            QVERIFY(scroller && column);
            QQuickItem *bar = nullptr;
            // The bar is found by class name and orientation among the scroller's direct children,
            // so a horizontal bar is passed over.
            for (QQuickItem *child : scroller->childItems()) {
                if (child->inherits("QQuickScrollBar")
                    && child->property("orientation").toInt() == Qt::Vertical)
                    bar = child;
            }
            QVERIFY2(bar, qPrintable(scrollerName));
            QTRY_VERIFY2(bar->isVisible(), qPrintable(scrollerName)); // the column scrolls
            // The bar and the column have different parents, so both edges are mapped to scene
            // coordinates before they are compared. Touching is allowed: cards that end at 540 and
            // a bar that starts at 540 pass.
            const qreal barLeft = bar->mapToScene(QPointF(0, 0)).x();
            const qreal cardsRight = column->mapToScene(QPointF(column->width(), 0)).x();
            QVERIFY2(cardsRight <= barLeft,
                     qPrintable(u"%1: cards end at %2, the bar starts at %3"_s.arg(scrollerName)
                                    .arg(cardsRight)
                                    .arg(barLeft)));
        }
        // Pictures are taken just when ZUVO_PNG_DIR is set. The bars are made active first so that
        // they are drawn in the picture, and the wait lets them fade in.
        if (const QString folder = qEnvironmentVariable("ZUVO_PNG_DIR"); !folder.isEmpty()) {
            for (QQuickItem *item : window->contentItem()->findChildren<QQuickItem *>()) {
                if (item->inherits("QQuickScrollBar"))
                    item->setProperty("active", true);
            }
            QTest::qWait(300);
            window->grabWindow().save(folder + u"/profile_short.png"_s);
        }
        ZUVO_VERIFY_NO_QML_WARNINGS(harness);
        // The session belongs to the fixture, which ends with this function, so the global
        // instance is cleared first.
        AppState::setInstance(nullptr);
    }
};

// The clipboard and the windows need a GUI application, which this main function creates.
QTEST_MAIN(TestProfileTab)
#include "tst_profile_tab.moc"
