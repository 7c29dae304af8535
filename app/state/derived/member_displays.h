#pragma once

#include "state/keyed_objects.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class DerivedState;

// How one user is shown in one space (or outside any, with an empty space
// id): the name and the colour of the name.
class MemberDisplay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by DerivedState")
    Q_PROPERTY(QString serverId READ serverId CONSTANT)
    Q_PROPERTY(QString userId READ userId CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    // Invalid for the default colour.
    Q_PROPERTY(QColor roleColor READ roleColor NOTIFY changed)

public:
    MemberDisplay(QString serverId, QString userId)
        : m_serverId(std::move(serverId)), m_userId(std::move(userId))
    { }

    const QString &serverId() const { return m_serverId; }
    const QString &userId() const { return m_userId; }
    const QString &displayName() const { return m_displayName; }
    const QColor &roleColor() const { return m_roleColor; }

Q_SIGNALS:
    void changed();

private:
    friend class MemberDisplays;
    void assign(QString displayName, QColor roleColor);

    const QString m_serverId;
    const QString m_userId;
    QString m_displayName;
    QColor m_roleColor;
};

// The member displays views hold, kept current with the users, members and
// spaces of the derived state: each changes only when its own name or
// colour does.
class MemberDisplays : public QObject
{
    Q_OBJECT

public:
    explicit MemberDisplays(DerivedState &state);

    MemberDisplay *forMember(const QString &serverId, const QString &userId);

private:
    void refresh();
    void compute(MemberDisplay *display) const;

    DerivedState &m_state;
    KeyedObjects<MemberDisplay> m_displays;
};

} // namespace zuvo
