#pragma once

#include "core/widgets/row_list_model.h"

#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

struct RoleRow
{
    QString key; // the role id
    QString name;
    QString colourText; // as stored, empty when none
    qint64 rank = 0;
    bool editable = false;

    friend bool operator==(const RoleRow &, const RoleRow &) = default;
};

// The roles of a space by rank (a smaller rank is higher). Whether the user
// owns the space and the rank of the user's highest role are taken once,
// when the space is set: the owner edits every role, anyone else only roles
// below their own highest one. The list follows the snapshot on reload().
// The QML tooling cannot see through a template base; the template adds
// no meta-object of its own, so moc is shown the Qt base it derives from.
class RoleListModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<RoleRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(QString serverId READ serverId WRITE setServerId NOTIFY serverIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The owner, or a user with a role of the space.
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY serverIdChanged)
    // The own top rank + 1, or 0 without one.
    Q_PROPERTY(int suggestedRank READ suggestedRank NOTIFY serverIdChanged)

public:
    enum Role {
        RoleIdRole = Qt::UserRole + 1,
        NameRole,
        InitialRole, // the name's first character, "?" for an empty name
        ColourTextRole, // as stored; the edit dialog's field
        ColourRole, // the badge colour; invalid when the text is no "#" + hex
        RankRole,
        EditableRole, // the user stands above it (or owns the space)
    };
    Q_ENUM(Role)

    explicit RoleListModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &serverId() const { return m_serverId; }
    void setServerId(const QString &serverId);
    int count() const { return rowCount(); }
    bool canCreate() const { return m_owner || m_topRank.has_value(); }
    int suggestedRank() const { return m_topRank ? int(*m_topRank + 1) : 0; }

    // Reads the roles again from the current snapshot.
    Q_INVOKABLE void reload();

    // "#" followed by hexadecimal digits, read as 0xRRGGBB; else invalid.
    static QColor colourOf(const QString &text);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void serverIdChanged();
    void countChanged();

private:
    void takeRights();

    QPointer<AppState> m_session;
    QString m_serverId;
    bool m_owner = false;
    std::optional<qint64> m_topRank;
};

} // namespace zuvo
