/*
 * Tests that a connected login request arriving as a deep link opens its approval page at the
 * right moment. Links go in through the shared DeepLinkService, ConnectedLoginHandoff weighs them
 * against the session and host in RootViewState, and a spy on openRequested counts the pages.
 * Negative checks wait 20 ms before counting, to give a wrong opening time to appear.
 */
#include "config/built_in_settings.h"
#include "core/deep_link/deep_link_service.h"
#include "features/shell/connected_login_handoff.h"
#include "features/shell/root_view_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo;
using namespace Qt::StringLiterals;

namespace {

// 43 characters from letters, digits, "_" and "-".
const QString requestId = u"abcdefghijklmnopqrstuvwxyz0123456789_-ABCDE"_s;

QUrl approvalLink(const QString &id = requestId)
{
    return QUrl(u"https://"_s + settings::officialWebHost() + u"/webapp/?request_id="_s + id);
}

// Signed out, restored and on the official host, so signIn() is the one step left before a page
// may open. The order of members matters: root is destroyed after the handoff that points to it.
struct Handoff
{
    RootViewState root;
    ConnectedLoginHandoff handoff;
    QSignalSpy opened { &handoff, &ConnectedLoginHandoff::openRequested };

    Handoff()
    {
        root.setRestoreStatus(RootViewState::RestoreStatus::Finished);
        root.setInstanceHost(settings::officialWebHost());
        handoff.setRootState(&root);
    }
    void signIn() { root.setHasSession(true); }
};

} // namespace

class TestConnectedLoginHandoff : public QObject
{
    Q_OBJECT

private slots:
    // A link that arrives while signed out waits; after sign-in the page
    // opens once, and the same link again opens nothing.
    void opensOnceAfterSignIn()
    {
        Handoff handoff;
        DeepLinkService::instance()->deliver(approvalLink());
        QTest::qWait(20);
        QCOMPARE(handoff.opened.size(), 0);
        QCOMPARE(handoff.handoff.pendingRequestId(), requestId);

        handoff.signIn();
        QTRY_COMPARE(handoff.opened.size(), 1);
        QCOMPARE(handoff.opened.first().first().toString(), requestId);
        // Closed first, so that the repeated link is held back by its known id and not by an open
        // page.
        handoff.handoff.pageClosed();
        DeepLinkService::instance()->deliver(approvalLink());
        QTest::qWait(20);
        QCOMPARE(handoff.opened.size(), 1);
    }

    // One page at a time: a second request waits for the first to close.
    void oneAtATime()
    {
        Handoff handoff;
        handoff.signIn();
        DeepLinkService::instance()->deliver(approvalLink());
        QTRY_COMPARE(handoff.opened.size(), 1);
        // Keeps the length at 43 and changes only the last character.
        const QString second = requestId.left(42) + u'Z';
        DeepLinkService::instance()->deliver(approvalLink(second));
        QTest::qWait(20);
        QCOMPARE(handoff.opened.size(), 1);
        handoff.handoff.pageClosed();
        QTRY_COMPARE(handoff.opened.size(), 2);
        QCOMPARE(handoff.opened.last().first().toString(), second);
    }

    void otherHostsAndOtherKindsNeverOpen()
    {
        Handoff handoff;
        // Signed in and restored, so for the approval link only the differing host can prevent the
        // opening.
        handoff.root.setInstanceHost(u"other.example"_s);
        handoff.signIn();
        DeepLinkService::instance()->deliver(approvalLink());
        DeepLinkService::instance()->deliver(QUrl(u"zuvo://wallet"_s));
        QTest::qWait(20);
        QCOMPARE(handoff.opened.size(), 0);
    }
};

QTEST_MAIN(TestConnectedLoginHandoff)
#include "tst_connected_login_handoff.moc"
