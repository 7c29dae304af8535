/*
 * Creates an invite for a space and offers its link in a dialog. create() starts createTask()
 * without waiting for it; the task asks the server for a code, builds the link, waits for the
 * user's choice and then copies or shares. Whatever must outlive a wait is held in locals or
 * QPointers, because the view can close while the task is suspended.
 */
#include "features/desktop/space_invite.h"

#include "core/widgets/dialog_runner.h"
#include "core/widgets/snack_bar.h"
#include "features/share/zuvo_share.h"
#include "state/fire_and_forget.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zuvo {

SpaceInvite::SpaceInvite(QObject *parent) : QObject(parent) { }

void SpaceInvite::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
}

void SpaceInvite::setServerId(const QString &serverId)
{
    if (serverId == m_serverId)
        return;
    m_serverId = serverId;
    emit serverIdChanged();
}

void SpaceInvite::create(QObject *context)
{
    fireAndForget(createTask(context));
}

QCoro::Task<void> SpaceInvite::createTask(QPointer<QObject> context)
{
    // The notices go to the view's queue taken now.
    QPointer<SnackBar> notices = SnackBar::of(context);
    const StoatServer *space
        = m_session ? m_session->derived()->servers().find(m_serverId) : nullptr;
    // An invite is made on a channel, so a space without one fails just like an unknown space or a
    // missing session.
    if (!space || space->channelIds().isEmpty()) {
        if (notices)
            notices->show(failedText);
        co_return;
    }
    // The host and name are copied before the first wait, since the session's server list may
    // change during it and space points into that list.
    const QString host = m_session->instanceConfig().host();
    const QString spaceName = space->name();
    QString code;
    try {
        code = co_await m_session->stoatClient()->createInvite(space->channelIds().first());
    } catch (const std::exception &) {
        // An exception is reduced to an empty code, so both kinds of failure end in the same
        // notice below.
        code.clear();
    }
    if (code.isEmpty()) {
        if (notices)
            notices->show(failedText);
        co_return;
    }
    const QString link = QStringLiteral("https://") + host + QStringLiteral("/invite/") + code;
    // The dialog needs a living view; if it closed during the request, the task ends without a
    // word.
    if (!context)
        co_return;
    QVariantMap properties;
    properties.insert(QStringLiteral("link"), link);
    const QUrl dialog(QStringLiteral("qrc:/qt/qml/Zuvo/features/desktop/InviteDialog.qml"));
    const QVariant choice = co_await execDialog(context, dialog, properties);
    // Any other result, such as a dismissed dialog, does nothing. Copying works without the view,
    // while sharing checks context again because it may have gone while the dialog was open.
    if (choice.toString() == QLatin1String("copy")) {
        QGuiApplication::clipboard()->setText(link);
        if (notices)
            notices->show(copiedText, 2000);
    } else if (choice.toString() == QLatin1String("share") && context) {
        co_await ZuvoShare::show(context, ZuvoShareData::invitation(spaceName, link));
    }
}

} // namespace zuvo
