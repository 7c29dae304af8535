#pragma once

#include "core/models/stoat_member.h"
#include "core/models/stoat_server.h"
#include "core/models/stoat_user.h"
#include "features/members/member_gate.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

class DerivedState;

// The end of a timeout in local time as "MM-dd HH:mm".
QString formatTimeout(const QDateTime &end);

// One member as the moderation sheet sees them, taken once when the sheet
// opens and never refreshed while it is open: the space, the user, the
// member entry, the acting user's gate, and what the sheet shows.
class MemberTarget
{
    Q_GADGET
    QML_VALUE_TYPE(memberTarget)
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString username READ username CONSTANT)
    Q_PROPERTY(QString avatarId READ avatarId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString nickname READ nickname CONSTANT)
    Q_PROPERTY(QString roleNames READ roleNames CONSTANT)
    Q_PROPERTY(bool timedOut READ timedOut CONSTANT)
    Q_PROPERTY(QString timeoutText READ timeoutText CONSTANT)
    Q_PROPERTY(bool canNickname READ canNickname CONSTANT)
    Q_PROPERTY(bool canAssignRoles READ canAssignRoles CONSTANT)
    Q_PROPERTY(bool canTimeout READ canTimeout CONSTANT)
    Q_PROPERTY(bool canKick READ canKick CONSTANT)
    Q_PROPERTY(bool canBan READ canBan CONSTANT)

public:
    MemberTarget() = default;

    // None when the space or the user is not known.
    static std::optional<MemberTarget> take(DerivedState &derived, const QString &serverId,
                                            const QString &userId, const QDateTime &now);

    const StoatServer &space() const { return m_space; }
    const std::optional<StoatMember> &member() const { return m_member; }
    const MemberActions &actions() const { return m_actions; }
    bool actorIsOwner() const { return m_actorIsOwner; }
    std::optional<qint64> actorRank() const { return m_actorRank; }

    QString userId() const { return m_user.id(); }
    QString username() const { return m_user.username(); }
    QString avatarId() const { return m_user.avatarId().value_or(QString()); }
    // The nickname in the space when set, else the user name.
    QString name() const;
    QString nickname() const;
    // The member's roles that the space has, in the member's order.
    QString roleNames() const;
    bool timedOut() const { return m_timedOut; }
    QString timeoutText() const;
    bool canNickname() const { return m_actions.nickname; }
    bool canAssignRoles() const { return m_actions.roles; }
    bool canTimeout() const { return m_actions.timeout; }
    bool canKick() const { return m_actions.kick; }
    bool canBan() const { return m_actions.ban; }

private:
    StoatServer m_space;
    StoatUser m_user;
    std::optional<StoatMember> m_member;
    MemberActions m_actions;
    bool m_actorIsOwner = false;
    std::optional<qint64> m_actorRank;
    bool m_timedOut = false;
};

} // namespace zuvo
