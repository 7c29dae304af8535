#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>

namespace zuvo {

// One audit log entry as the server sent it.
struct AuditEntry
{
    QString id;
    QString user; // the actor
    std::optional<QString> target;
    std::optional<QString> reason;
    QString type;
    boost::json::object action;

    // None without an "action" object.
    static std::optional<AuditEntry> fromJson(const boost::json::object &row);
};

// The action types of the type filter, in its order.
const QStringList &auditTypes();

// The type's label; an unknown type is its own label.
QString auditTypeLabel(const QString &type);
// What the actor did, as it follows the actor's name.
QString auditDescription(const AuditEntry &entry);
// The icon name of the type; an unknown type takes "history".
QString auditIcon(const QString &type);
// Whose the action was: the action's "user" for member and ban actions when
// present, else the entry's target.
std::optional<QString> auditTarget(const AuditEntry &entry);
// Local "MM-dd HH:mm".
QString formatAuditTime(const QDateTime &time);

} // namespace zuvo
