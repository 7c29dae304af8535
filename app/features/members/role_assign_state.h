#pragma once

#include "features/members/member_target.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The roles the acting user may give or take: every role of the space for
// the owner, else the roles below the acting user's top role; none for a
// non-owner without a role. Largest rank number first. Each row says
// whether its role is in the selection.
class RoleChoiceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by RoleAssignState")

public:
    enum Role {
        NameRole = Qt::DisplayRole,
        RoleIdRole = Qt::UserRole,
        DotColorRole, // from "#RRGGBB…"; invalid for the muted colour
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit RoleChoiceModel(QObject *parent = nullptr);

    void setRoles(QList<StoatRole> roles, const QStringList &selection);
    void setSelection(const QStringList &selection);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A role's dot: with at least seven characters and a leading "#", the
    // six after it as hexadecimal RGB (black when they are not); else none.
    static QColor dotColor(const std::optional<QString> &colour);

private:
    QList<StoatRole> m_roles;
    QStringList m_selection;
};

// The role assignment sheet of one member: the choices, the selection
// (starting as the member's roles; roles that cannot be chosen stay and are
// sent back unchanged) and the saving of it. Values are taken once.
class RoleAssignState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(zuvo::MemberTarget target READ target WRITE setTarget NOTIFY targetChanged REQUIRED)
    Q_PROPERTY(zuvo::RoleChoiceModel *roles READ roles CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit RoleAssignState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const MemberTarget &target() const { return m_target; }
    void setTarget(const MemberTarget &target);

    RoleChoiceModel *roles() const { return m_roles; }
    const QStringList &selection() const { return m_selection; }
    int selectedCount() const { return int(m_selection.size()); }
    bool saving() const { return m_saving; }

    Q_INVOKABLE void toggle(const QString &roleId);
    // Sends the selection, then reloads the Ready snapshot; saved() on
    // success, the notice "保存失败，请重试" on failure. Once at a time.
    Q_INVOKABLE void save();
    QCoro::Task<void> saveTask();

signals:
    void sessionChanged();
    void targetChanged();
    void selectionChanged();
    void savingChanged();
    void saved();
    void notice(const QString &text);

private:
    void setSaving(bool saving);

    QPointer<AppState> m_session;
    MemberTarget m_target;
    RoleChoiceModel *m_roles;
    QStringList m_selection;
    bool m_saving = false;
};

} // namespace zuvo
