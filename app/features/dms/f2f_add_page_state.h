#pragma once

#include "core/location/location_service.h"
#include "core/models/stoat_user.h"
#include "features/dms/page_clock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <exception>
#include <memory>
#include <optional>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The face-to-face friend page: a one-time QR code renewed before it
// expires, a poll of the face-to-face session every 2 s, the showing
// side's position report, both sides' confirmation, and finally the friend
// request to the peer. The session is kept as the server's JSON object,
// merged with each newer one.
class F2fAddPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // 0 "我的二维码", 1 "扫一扫" (the page opens there).
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(QString qrContent READ qrContent NOTIFY qrChanged)
    Q_PROPERTY(bool hasQr READ hasQr NOTIFY qrChanged)
    Q_PROPERTY(QString qrError READ qrError NOTIFY qrChanged)
    Q_PROPERTY(int remaining READ remaining NOTIFY qrChanged)
    // The countdown bar: remaining / 30, clamped; 0 without a code.
    Q_PROPERTY(double progress READ progress NOTIFY qrChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY flowChanged)
    // "wait_shower_loc", "awaiting_confirm", "accepted", or another value
    // for an ended flow.
    Q_PROPERTY(QString status READ status NOTIFY flowChanged)
    Q_PROPERTY(bool shower READ shower NOTIFY flowChanged)
    Q_PROPERTY(bool myConfirmed READ myConfirmed NOTIFY flowChanged)
    Q_PROPERTY(bool theirConfirmed READ theirConfirmed NOTIFY flowChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY flowChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY flowChanged)
    Q_PROPERTY(QString failMessage READ failMessage NOTIFY flowChanged)
    Q_PROPERTY(bool hasPeer READ hasPeer NOTIFY peerChanged)
    Q_PROPERTY(QString peerId READ peerId NOTIFY peerChanged)
    Q_PROPERTY(QString peerName READ peerName NOTIFY peerChanged)
    Q_PROPERTY(QString peerAvatarId READ peerAvatarId NOTIFY peerChanged)

public:
    static constexpr int pollIntervalMs = 2000;
    static constexpr int tickIntervalMs = 1000;
    static constexpr int locationTimeoutMs = 12000;
    static constexpr int closeDelayMs = 1200;

    explicit F2fAddPageState(QObject *parent = nullptr);
    ~F2fAddPageState() override;

    // Replace the device clock and location before start().
    void setClock(std::shared_ptr<PageClock> clock);
    void setLocation(std::shared_ptr<LocationService> location);

    AppState *session() const;
    void setSession(AppState *session);
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);

    QString qrContent() const { return m_qrContent.value_or(QString()); }
    bool hasQr() const { return m_qrContent.has_value(); }
    QString qrError() const { return m_qrError.value_or(QString()); }
    int remaining() const { return m_remaining; }
    double progress() const;
    bool hasSession() const { return m_session.has_value(); }
    QString status() const { return text("status"); }
    bool shower() const { return text("role") == QLatin1String("shower"); }
    bool myConfirmed() const;
    bool theirConfirmed() const;
    bool canConfirm() const;
    bool submitting() const { return m_submitting; }
    QString failMessage() const { return m_failMessage.value_or(QString()); }
    bool hasPeer() const { return m_peer.has_value(); }
    QString peerId() const { return m_peer ? m_peer->id() : QString(); }
    QString peerName() const { return m_peer ? m_peer->username() : QString(); }
    QString peerAvatarId() const;

    // Starts the session poll (2 s from now on).
    Q_INVOKABLE void start();
    // "确认添加" (true) or "拒绝" (false).
    Q_INVOKABLE void confirm(bool accept);
    // "重新发起": back to the tabs with the code as it was.
    Q_INVOKABLE void resetSession();

    // The peer id of a session, accepted only as 1 to 64 letters and digits.
    static std::optional<QString> peerIdOf(const boost::json::object &session);
    // The text for a fail code; `fallback` for none or an unknown one.
    static QString failCodeText(std::optional<qint64> code, const QString &fallback);
    // The server's "detail" text of an HTTP error, else the fallback.
    static QString errorDetail(std::exception_ptr error, const QString &fallback);

Q_SIGNALS:
    void sessionChanged();
    void tabIndexChanged();
    void qrChanged();
    void flowChanged();
    void peerChanged();
    // The friendship stands: "已互加好友" for 2 s.
    void succeeded();
    // Close the page (1200 ms after success).
    void closeRequested();

private:
    QString text(std::string_view key) const;
    bool flag(std::string_view key) const;
    void setFailMessage(std::optional<QString> message);
    void merge(const boost::json::object &newer);

    void createQr();
    void onTick();
    void onPoll();
    static QCoro::Task<void> createQrTask(QPointer<F2fAddPageState> self);
    static QCoro::Task<void> pollTask(QPointer<F2fAddPageState> self);
    static QCoro::Task<void> adoptSession(QPointer<F2fAddPageState> self,
                                          boost::json::object session);
    static QCoro::Task<void> applySession(QPointer<F2fAddPageState> self,
                                          boost::json::object newer);
    static QCoro::Task<void> loadPeer(QPointer<F2fAddPageState> self, boost::json::object session);
    static QCoro::Task<void> reportMyPosition(QPointer<F2fAddPageState> self, QString sessionId);
    static QCoro::Task<std::optional<GeoFix>> getLocation(QPointer<F2fAddPageState> self);
    static QCoro::Task<void> confirmTask(QPointer<F2fAddPageState> self, bool accept);
    static QCoro::Task<void> establishFriendship(QPointer<F2fAddPageState> self);

    QPointer<AppState> m_appState;
    std::shared_ptr<PageClock> m_clock;
    std::shared_ptr<LocationService> m_location;
    int m_tabIndex = 1;
    bool m_ticking = false;
    std::optional<QString> m_qrContent;
    std::optional<QString> m_tokenId;
    int m_remaining = 30;
    int m_refreshInterval = 20;
    int m_elapsed = 0;
    bool m_creating = false;
    std::optional<QString> m_qrError;
    std::optional<boost::json::object> m_session;
    std::optional<StoatUser> m_peer;
    bool m_submitting = false;
    std::optional<QString> m_failMessage;
};

} // namespace zuvo
