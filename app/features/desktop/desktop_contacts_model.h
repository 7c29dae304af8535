#pragma once

#include "core/widgets/row_list_model.h"
#include "state/app_state.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One line of the desktop friends list as the delegates read it.
struct DesktopContactRow
{
    enum Kind { Section, Friend, Contact };

    Kind kind = Section;
    QString title; // sections
    QString userId;
    QString name;
    QString avatarId;
    bool online = false; // friends
    QString phone; // address-book contacts; empty when unknown

    QString key() const { return kind == Section ? title.section(u' ', 0, 0) : userId; }
    friend bool operator==(const DesktopContactRow &, const DesktopContactRow &) = default;
};

// The desktop friends list: the face-to-face friends (relationship
// "Friend", not found in the address book) sorted by lower-cased user
// name, then the address-book friends in their own order, each group under
// a section title with its size.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class DesktopContactsModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<DesktopContactRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // The face-to-face friends; the address book is not counted.
    Q_PROPERTY(int friendCount READ friendCount NOTIFY friendCountChanged)

public:
    enum Kind { Section = DesktopContactRow::Section, Friend, Contact };
    Q_ENUM(Kind)
    enum Role {
        KindRole = Qt::DisplayRole,
        TitleRole = Qt::UserRole, // "面对面好友 — 2"
        UserIdRole,
        NameRole, // the user name, or the id when the user is not loaded
        AvatarIdRole,
        OnlineRole, // online and not invisible
        PhoneRole,
    };
    Q_ENUM(Role)

    explicit DesktopContactsModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    int friendCount() const { return m_friendCount; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sessionChanged();
    void friendCountChanged();

private:
    void rebuild();

    QPointer<AppState> m_session;
    QList<QMetaObject::Connection> m_connections;
    int m_friendCount = 0;
};

} // namespace zuvo
