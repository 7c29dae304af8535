#pragma once

#include "core/storage/platform_secure_store.h"
#include "core/voice/voice_tip_order.h"
#include "features/voice/voice_tip_recipients_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class QQuickItem;

namespace zuvo {

class AppState;

// The tip sheet of the voice page: loads the tipping terms and the user's
// pending order when it opens, picks a recipient among the call's other
// participants and an amount, and sends an order.
//
// An order is written to the tip store before it is sent and stays there
// until the service settles it or refuses it with one of its known
// reasons; an order that stays is offered again on every opening and sent
// again unchanged, so a retry never charges twice. Every property changes
// with the one `changed` signal.
class VoiceTipSheetState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(zuvo::VoiceTipRecipientsModel *recipients READ recipients CONSTANT)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(bool established READ established NOTIFY changed)
    Q_PROPERTY(bool hasRecipients READ hasRecipients NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed) // empty: not loaded
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed) // empty: none pending
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool tippingOpen READ tippingOpen NOTIFY changed)
    // A pending order or a running send locks the chips and the amount.
    Q_PROPERTY(bool inputLocked READ inputLocked NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)

public:
    explicit VoiceTipSheetState(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    VoiceTipRecipientsModel *recipients() const { return m_recipients; }

    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    bool established() const;
    bool hasRecipients() const { return m_recipients->rowCount() > 0; }
    QString balanceText() const;
    QString pendingText() const;
    QString error() const { return m_error.value_or(QString()); }
    bool busy() const { return m_busy; }
    bool tippingOpen() const { return m_enabled; }
    bool inputLocked() const { return m_pending || m_busy; }
    QString buttonText() const;
    bool canSend() const;

    const std::optional<VoiceTipOrder> &pendingOrder() const { return m_pending; }
    // The chosen recipient while that participant is still a candidate.
    std::optional<QString> effectiveRecipient() const;

    Q_INVOKABLE void chooseRecipient(const QString &identity);
    // Asks for confirmation in a dialog over context (not for a pending
    // order) and sends the order.
    Q_INVOKABLE void send(QQuickItem *context);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void sessionChanged();
    void changed();
    // The tip was carried out: the sheet closes with "打赏成功".
    void settled();

private:
    enum class Outcome { settled, refused, unconfirmed };
    struct Delivery
    {
        Outcome outcome = Outcome::unconfirmed;
        QString text;
    };

    void connectSession();
    void refreshRecipients();
    std::optional<QString> userId() const;
    QCoro::Task<void> load();
    QCoro::Task<void> sendTask(QPointer<QQuickItem> context);
    // Stores the order, sends it and removes it again when the service
    // settles or refuses it; runs to its end after the sheet has closed.
    static QCoro::Task<Delivery> deliver(QPointer<AppState> session,
                                         std::shared_ptr<PlatformSecureStore> store, QString key,
                                         QString owner, VoiceTipOrder order);

    QPointer<AppState> m_session;
    bool m_complete = false;
    VoiceTipRecipientsModel *m_recipients;
    std::shared_ptr<PlatformSecureStore> m_store;

    std::optional<QString> m_recipientId;
    QString m_amountText;
    std::optional<QString> m_environment;
    std::optional<QString> m_error;
    bool m_enabled = false;
    bool m_busy = false;
    std::optional<VoiceTipOrder> m_pending;
    std::optional<QString> m_pendingKey;
    std::optional<QString> m_ownerUserId;
};

} // namespace zuvo
