#pragma once

#include "core/wallet/wallet_transaction.h"
#include "state/app_state.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace zuvo {

// The bills of the wallet's current filter as the bill list shows them, fed
// from the session's WalletController; the first use loads them. A new list
// (a load, a new filter, another session) replaces the rows.
class WalletTransactionsModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::DisplayRole, // the bill's title
        SubtitleRole = Qt::UserRole, // empty when there is none
        TimeRole, // "今天 09:05", "昨天 23:59" or "03-01 08:00"
        AmountRole, // "+6800 Nelu币", "-200 Nelu币" or "+¥15.00"
        GainRole, // true when the shown number is 1 or more (drawn in green)
        PendingRole, // still in progress: the "处理中" badge
        IconRole, // icon name by the bill's type
        AccentRole, // the icon's colour: "#RRGGBB", "primary" or "secondary"
    };
    Q_ENUM(Role)

    explicit WalletTransactionsModel(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    int count() const { return int(m_rows.size()); }
    // Tests pin the day that "今天" means.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override { }
    void componentComplete() override;

    // The amount text of a bill and whether it counts as a gain.
    static QString amountText(const WalletTransaction &bill);
    static bool isGain(const WalletTransaction &bill);

signals:
    void sessionChanged();
    void countChanged();

private:
    void reload();
    QVariant roleValue(int row, int role) const;

    QPointer<AppState> m_session;
    QMetaObject::Connection m_walletConnection;
    QList<WalletTransaction> m_rows;
    std::function<QDateTime()> m_clock;
};

} // namespace zuvo
