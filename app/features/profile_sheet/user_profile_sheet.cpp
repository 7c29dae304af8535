/*
 * Shows the QML profile sheet for a user id and, for an unknown user, starts a fetch beside it, so
 * opening does not wait for the network.
 */
#include "features/profile_sheet/user_profile_sheet.h"

#include "core/widgets/ios_sheet.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"
#include "state/snapshot_lookups.h"

namespace zuvo {

namespace {

// The caller must pass a live session, which is used before the first wait. It may be destroyed
// during the fetch, so the QPointer is checked before caching.
QCoro::Task<void> fetchIntoCache(QPointer<AppState> session, QString userId)
{
    const StoatUser user = co_await session->stoatClient()->fetchUser(userId);
    if (session)
        session->lookups()->cacheUser(user);
}

} // namespace

QCoro::Task<void> showUserProfileSheet(QObject *context, AppState *session, QString userId)
{
    if (session && !session->derived()->allUsers().contains(userId))
        fireAndForget(fetchIntoCache(session, userId)); // a failure only leaves the indicator
    // Named first: GCC 12 mishandles a braced initialiser in a coroutine.
    QVariantMap properties;
    properties.insert(QStringLiteral("session"), QVariant::fromValue<QObject *>(session));
    properties.insert(QStringLiteral("userId"), userId);
    co_await showIosSheet(
        context,
        QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/profile_sheet/UserProfileSheet.qml")),
        std::move(properties));
}

} // namespace zuvo
