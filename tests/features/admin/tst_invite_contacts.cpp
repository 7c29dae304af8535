/*
 * Checks how address-book contacts are read, matched with accounts and invited by SMS. A fake
 * contacts source supplies the permission answer and the contacts, and a DemoSession supplies the
 * matching service. The state object needs its session and source before loadTask() runs, and its
 * list, selection and error text are read once that task has finished. The last test opens the
 * page without a fake source and so uses the one the state has by default.
 */
#include "admin_fixture.h"
#include "features/admin/invite_contacts_state.h"
#include "quick_test_utils.h"
#include "standin_zuvo.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace zuvo::testing;
using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// An address book of our choosing.
class FakeContacts : public ContactsSource
{
public:
    // Tests set this and the contacts before loading; as it stands, access is granted to an empty
    // book.
    Permission permission = Permission::granted;
    QList<DeviceContact> contacts;
    // Lets a test tell a new permission request from a remembered answer.
    int permissionRequests = 0;

    // Neither coroutine awaits anything, so the fake adds no delay of its own to a load.
    QCoro::Task<Permission> requestPermission() override
    {
        ++permissionRequests;
        co_return permission;
    }
    QCoro::Task<QList<DeviceContact>> readContacts() override { co_return contacts; }
};

} // namespace

// Inviting address-book contacts: the desktop's empty address book, the
// permission answers, matching through a fake address book, and the
// invitations that count only the links that opened.
class TestInviteContacts : public QObject
{
    Q_OBJECT

private slots:
    // The permission travels as an int and is cast back in the test. The granted case leaves the
    // book empty, so it too ends in an error text, a different one from a refusal.
    void permission_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("permanently");
        QTest::newRow("granted, empty book")
            << int(ContactsSource::Permission::granted) << u"没有可匹配的联系人"_s << false;
        QTest::newRow("denied") << int(ContactsSource::Permission::denied)
                                << u"未授权通讯录，仍可通过用户名添加好友"_s << false;
        QTest::newRow("denied for good") << int(ContactsSource::Permission::permanentlyDenied)
                                         << u"未授权通讯录，仍可通过用户名添加好友"_s << true;
    }
    void permission()
    {
        QFETCH(int, permission);
        QFETCH(QString, error);
        QFETCH(bool, permanently);
        DemoSession demo;
        InviteContactsState state;
        state.setSession(&demo.state());
        // Shared ownership lets the test go on reading the request counter after handing the
        // source to the state.
        auto source = std::make_shared<FakeContacts>();
        source->permission = ContactsSource::Permission(permission);
        state.setSource(source);
        awaitTask(state.loadTask());
        QCOMPARE(state.error(), error);
        QCOMPARE(state.permanentlyDenied(), permanently);
        QVERIFY(!state.loading());
        // "重试" asks again.
        awaitTask(state.loadTask());
        // One request for each load, even after a permanent denial, since the user may have
        // changed the setting in between.
        QCOMPARE(source->permissionRequests, 2);
    }

    // Follows one address book through matching, search, selection and sending. Four contacts
    // share three numbers, and one number is set to fail when its link is opened.
    void matchingAndInvitations()
    {
        DemoSession demo;
        // This username contains the phone number, which allows the account to be tied back to a
        // contact. The next account is also found by number, but its name does not say which one.
        const json::object registered { { "_id", "U1" }, { "username", "u13800000001" } };
        const json::object other { { "_id", "U2" }, { "username", "alice" } };
        demo.demo().zuvo().addContactUser(u"13800000001"_s, registered);
        demo.demo().zuvo().addContactUser(u"13800000002"_s, other);

        InviteContactsState state;
        QAbstractItemModelTester tester(state.contacts());
        state.setSession(&demo.state());
        auto source = std::make_shared<FakeContacts>();
        // The first and third rows share a number, so the list has four rows but only three
        // distinct keys.
        source->contacts = { { u"张三"_s, u"13800000001"_s },
                             { u"李四"_s, u"13800000002"_s },
                             { u"张三（工作）"_s, u"13800000001"_s },
                             { u"Wang"_s, u"13900000003"_s } };
        state.setSource(source);
        QList<QUrl> opened;
        // Each attempt is recorded before the result is given, so the list also includes the link
        // that fails.
        state.setOpenUrl([&opened](const QUrl &url) {
            opened.append(url);
            return !url.toString().contains(u"13900000003"_s); // this one fails to open
        });
        awaitTask(state.loadTask());
        QVERIFY(state.error().isEmpty());

        // Each number once, in order of first appearance.
        const StandinRequest match
            = demo.server().requestsTo("POST", u"/zuvo/contacts/match"_s).last();
        QCOMPARE(json::serialize(match.json.at("phones")),
                 R"(["13800000001","13800000002","13900000003"])");
        // "u" and the number is keyed by the number; "alice" still goes to
        // the address-book friends.
        QCOMPARE(state.contacts()->index(0).data(ContactListModel::RegisteredNameRole).toString(),
                 u"u13800000001"_s);
        QVERIFY(state.contacts()
                    ->index(1)
                    .data(ContactListModel::RegisteredNameRole)
                    .toString()
                    .isEmpty());
        QCOMPARE(demo.state().contactsFriends()->state().users().size(), 2);

        state.setQuery(u"张三"_s);
        // The query matches by name and leaves the two rows with that name, which have the same
        // number.
        QCOMPARE(state.listedCount(), 2);
        state.toggleAll();
        QVERIFY(state.allSelected());
        QCOMPARE(state.selectedCount(), 1); // both rows share one number
        // Clearing the query must keep the selection: the one number chosen above and the two
        // toggled next make three.
        state.setQuery({});
        state.toggle(u"13900000003"_s);
        state.toggle(u"13800000002"_s);
        QCOMPARE(state.selectedCount(), 3);

        // The spy has to exist before the invitations are sent, or the notice would be missed.
        QSignalSpy notices(&state, &InviteContactsState::notice);
        state.inviteSelected();
        // Contacts in list order; the duplicate number opens twice.
        QCOMPARE(opened.size(), 4);
        const QString host = demo.state().instanceConfig().host();
        // The whole body is percent-encoded as UTF-8, including the ":" and "/" of the link, so
        // that nothing in it can be read as part of the SMS address.
        QCOMPARE(opened.first().toString(QUrl::FullyEncoded),
                 u"sms:13800000001?body=%E6%88%91%E5%9C%A8%E7%94%A8%20ZUVONelu%EF%BC%8C%E5%BF%AB"
                 "%E6%9D%A5%E5%8A%A0%E5%85%A5%E5%90%A7%EF%BC%81%20https%3A%2F%2F"_s
                     + QString::fromLatin1(QUrl::toPercentEncoding(host)));
        QCOMPARE(notices.size(), 1);
        // The 3 counts links that opened: four were tried and one failed. It is not the number of
        // selected phones, which happens to be 3 as well.
        QCOMPARE(notices.first().first().toString(), u"已为 3 位联系人打开短信邀请"_s);
        // The selection is emptied completely, including the number whose link failed.
        QCOMPARE(state.selectedCount(), 0);
    }

    // The host here contains "-", "_", "." and "~", the unreserved marks of URLs, which must stay
    // as they are while the "://" before them is encoded.
    void smsBodyKeepsUnreservedMarks()
    {
        const QUrl link = InviteContactsState::smsLink(u"10086"_s, u"a-b_c.d~e"_s);
        QVERIFY(link.toString(QUrl::FullyEncoded).endsWith(u"%3A%2F%2Fa-b_c.d~e"_s));
    }

    void desktopPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // An empty book must leave the error text and the retry button visible and hide search,
    // select-all and send, which have nothing to act on. Sharing still has to work.
    void desktopPage()
    {
        QFETCH(bool, dark);
        DemoSession demo;
        PageWindow page(demo.state(), "InviteContactsPage { session: AppState }", dark);
        QVERIFY(page.window);
        QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
        QQuickItem *error = nullptr;
        QTRY_VERIFY((error = findItem(page.window.get(), u"inviteErrorText"_s))
                    && error->isVisible());
        QCOMPARE(error->property("text").toString(), u"没有可匹配的联系人"_s);
        QVERIFY(findItem(page.window.get(), u"inviteRetry"_s)->isVisible());
        // The hidden controls are looked up and used directly, so they must exist and only be
        // invisible.
        QVERIFY(!findItem(page.window.get(), u"inviteSearch"_s)->isVisible());
        QVERIFY(!findItem(page.window.get(), u"inviteSelectAll"_s)->isVisible());
        QVERIFY(!findItem(page.window.get(), u"inviteSend"_s)->isVisible());
        page.saveIfAsked(u"invite_contacts"_s);
        // "分享 ZUVO" starts the share flow.
        QVERIFY(clickItem(findItem(page.window.get(), u"inviteShareZuvo"_s)));
        QTRY_VERIFY(!findVisibleItems(page.window->contentItem(), u"share-wechat"_s).isEmpty());
        ZUVO_VERIFY_NO_QML_WARNINGS(page.harness);
    }
};

// Supplies main() and the application object; the moc include must follow the class it describes.
QTEST_MAIN(TestInviteContacts)
#include "tst_invite_contacts.moc"
