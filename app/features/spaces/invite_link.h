#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The invite dialog's one invite: created for the space's first channel
// that is not a voice channel. Each dialog makes its own.
class InviteLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // "https://" + host + "/invite/" + code; empty until there is one.
    Q_PROPERTY(QString link READ link NOTIFY resultChanged)
    // "生成失败，请重试" after a failed request.
    Q_PROPERTY(QString error READ error NOTIFY resultChanged)

public:
    explicit InviteLink(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &link() const { return m_link; }
    const QString &error() const { return m_error; }

    // The space's first text channel in its order, or empty.
    Q_INVOKABLE QString inviteChannel(const QString &spaceId) const;
    // Requests the invite for that channel.
    Q_INVOKABLE void request(const QString &channelId);

signals:
    void sessionChanged();
    void resultChanged();

private:
    QCoro::Task<void> requestTask(QString channelId);

    QPointer<AppState> m_session;
    QString m_link;
    QString m_error;
};

} // namespace zuvo
