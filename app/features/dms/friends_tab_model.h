#pragma once

#include "core/widgets/row_list_model.h"

#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;
class StoatUser;

// One row of the friends tab's list.
struct FriendsTabRow
{
    int kind = 0; // FriendsTabModel::Kind
    QString userId;
    QString text; // header text, user name, or error text
    QString avatarId;
    QString presenceText;
    QColor presenceColor;
    QString phone;

    QString key() const { return QString::number(kind) + QLatin1Char(':') + userId; }
    bool operator==(const FriendsTabRow &other) const;
};

// The list of the "好友" tab, top to bottom: "邀请朋友", the received
// requests, the face-to-face friends (friends who are not address-book
// matches, by lower-cased name), the address-book friends, the empty
// state, and the address-book error. Headers are rows of their own.
//
// moc names the Qt base: the QML tooling cannot resolve a template base,
// and RowListModel adds no meta-object of its own.
class FriendsTabModel
#ifdef Q_MOC_RUN
    : public QAbstractListModel
#else
    : public RowListModel<FriendsTabRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // The address-book match is running: the tab shows a progress
    // indicator instead of the list.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum Kind {
        InviteRow,
        HeaderRow,
        RequestRow,
        FriendRow, // a face-to-face friend
        ContactRow, // an address-book friend
        EmptyRow,
        ErrorRow,
    };
    Q_ENUM(Kind)

    enum Role {
        TextRole = Qt::DisplayRole, // header text, user name or error text
        KindRole = Qt::UserRole, // Kind
        UserIdRole, // the user of a request, friend or contact row
        AvatarIdRole, // the user's avatar id; empty when none
        PresenceTextRole, // "在线", "离开", "勿扰" or "离线"
        PresenceColorRole, // its colour
        PhoneRole, // an address-book friend's phone number; empty when none
    };
    Q_ENUM(Role)

    explicit FriendsTabModel(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);
    bool loading() const { return m_loading; }

    QHash<int, QByteArray> roleNames() const override;

    // The presence line of a friend row.
    static QString presenceText(const StoatUser &user);
    static QColor presenceColor(const StoatUser &user);

Q_SIGNALS:
    void sessionChanged();
    void loadingChanged();

private:
    void rebuild();
    QVariant rowData(const FriendsTabRow &row, int role) const override;

    QPointer<AppState> m_session;
    bool m_loading = false;
};

} // namespace zuvo
