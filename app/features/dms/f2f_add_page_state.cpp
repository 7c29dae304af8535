/*
 * Runs the face-to-face flow as a state machine over m_session, the JSON object that the status,
 * role and confirmation getters read. A tick renews the QR code while no session is held; a
 * separate poll first looks for a session, then follows its status. Polling and confirming can
 * both find the session accepted, and whichever sees it first calls establishFriendship, which
 * ends in succeeded and closeRequested. The tasks are coroutines that can overlap, so after a wait
 * they check that the page, and where needed the session, still exists.
 */
#include "features/dms/f2f_add_page_state.h"

#include "core/api/api_not_open_exception.h"
#include "core/api/http_error.h"
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"
#include "core/models/whole_text.h"
#include "state/app_state.h"

#include <QRegularExpression>
#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// The countdown bar's full length, whatever the code's lifetime.
constexpr double countdownSpan = 30.0;

// A missing key and a value that is not a string both give an empty text, so callers can compare
// the result directly without testing for the key.
QString textOf(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_string()
        ? QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()))
        : QString();
}

std::optional<qint64> integerOf(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    if (value && value->is_int64())
        return value->get_int64();
    // A number written as 40003.0 is parsed as a double and still yields 40003; a fraction would
    // be cut off. Numbers sent as strings give no value.
    if (value && value->is_double())
        return qint64(value->get_double());
    return std::nullopt;
}

} // namespace

F2fAddPageState::F2fAddPageState(QObject *parent)
    : QObject(parent),
      m_clock(std::make_shared<PageClock>()),
      m_location(std::make_shared<QtLocationService>())
{ }

F2fAddPageState::~F2fAddPageState() = default;

// Timers are registered on the clock held at that moment, so a clock set after start() or after
// the first tick registration would not drive them.
void F2fAddPageState::setClock(std::shared_ptr<PageClock> clock)
{
    m_clock = std::move(clock);
}

void F2fAddPageState::setLocation(std::shared_ptr<LocationService> location)
{
    m_location = std::move(location);
}

AppState *F2fAddPageState::session() const
{
    return m_appState;
}

void F2fAddPageState::setSession(AppState *session)
{
    if (m_appState == session)
        return;
    m_appState = session;
    Q_EMIT sessionChanged();
}

void F2fAddPageState::setTabIndex(int index)
{
    // An unchanged index skips only the signal. The code request below still runs, so selecting
    // tab 0 again after a failed request tries once more.
    if (m_tabIndex != index) {
        m_tabIndex = index;
        Q_EMIT tabIndexChanged();
    }
    // Every selection of "我的二维码" without a code asks for one.
    if (index != 0 || m_qrContent || m_creating)
        return;
    createQr();
    // The tick is registered once and then runs on, whichever tab is shown; a second registration
    // would count the seconds twice.
    if (!m_ticking) {
        m_ticking = true;
        m_clock->every(this, tickIntervalMs, [this] { onTick(); });
    }
}

double F2fAddPageState::progress() const
{
    // With 15 s left the bar is at 0.5; a code with 45 s left gives 1.5, which is clamped to 1.0
    // until 30 s remain.
    return m_qrContent ? qBound(0.0, m_remaining / countdownSpan, 1.0) : 0.0;
}

QString F2fAddPageState::text(std::string_view key) const
{
    return m_session ? textOf(*m_session, key) : QString();
}

bool F2fAddPageState::flag(std::string_view key) const
{
    // A missing key or a value that is not a boolean counts as false, so a side is unconfirmed
    // until the server says otherwise.
    const boost::json::value *value = m_session ? m_session->if_contains(key) : nullptr;
    return value && value->is_bool() && value->get_bool();
}

bool F2fAddPageState::myConfirmed() const
{
    // The role decides which key is one's own. Any role other than "shower", even a missing one,
    // is treated as the scanning side.
    return flag(shower() ? "shower_confirmed" : "scanner_confirmed");
}

bool F2fAddPageState::theirConfirmed() const
{
    return flag(shower() ? "scanner_confirmed" : "shower_confirmed");
}

bool F2fAddPageState::canConfirm() const
{
    return !m_submitting && !myConfirmed();
}

QString F2fAddPageState::peerAvatarId() const
{
    return m_peer ? m_peer->avatarId().value_or(QString()) : QString();
}

void F2fAddPageState::setFailMessage(std::optional<QString> message)
{
    m_failMessage = std::move(message);
    Q_EMIT flowChanged();
}

// Overlays the newer keys on the held ones: a reply with just a status keeps the role, the session
// id and the local "_locReported" mark. Nested values are replaced whole. No signal is sent, so
// callers have to emit flowChanged afterwards.
void F2fAddPageState::merge(const boost::json::object &newer)
{
    boost::json::object held = m_session.value_or(boost::json::object {});
    for (const auto &entry : newer)
        held[entry.key()] = entry.value();
    m_session = std::move(held);
}

// Both fetching the peer and befriending it use this check. A missing peer_id reads as empty and
// fails too, since the pattern needs at least one character.
std::optional<QString> F2fAddPageState::peerIdOf(const boost::json::object &session)
{
    static const WholeText shape(u"[A-Za-z0-9]{1,64}"_s);
    const QString id = textOf(session, "peer_id");
    if (!shape.matches(id))
        return std::nullopt;
    return id;
}

QString F2fAddPageState::failCodeText(std::optional<qint64> code, const QString &fallback)
{
    // A missing code becomes 0, which has no case and so ends in the fallback.
    switch (code.value_or(0)) {
    case 40001:
        return u"二维码已过期，请重新扫码"_s;
    case 40002:
        return u"二维码已被使用，请对方刷新后重扫"_s;
    case 40003:
        return u"定位精度不足，请到开阔区域开启定位后重试"_s;
    case 40004:
        return u"双方距离超过 100 米，请面对面靠近后重试"_s;
    case 40005:
        return u"双方位置时间差过大，请同时重试"_s;
    case 40006:
        return u"操作被风控拦截，请稍后再试"_s;
    case 40007:
        return u"确认超时，请重新发起"_s;
    default:
        return fallback;
    }
}

// Rethrowing lets the catch clauses sort the error by type. The pointer must not be null, as
// std::rethrow_exception requires.
QString F2fAddPageState::errorDetail(std::exception_ptr error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &httpError) {
        return answers::detailText(httpError).value_or(fallback);
    } catch (...) {
        return fallback;
    }
}

// Call this once per page, since each call registers another poll.
void F2fAddPageState::start()
{
    m_clock->every(this, pollIntervalMs, [this] { onPoll(); });
}

void F2fAddPageState::createQr()
{
    if (m_creating || !m_appState)
        return;
    m_creating = true;
    createQrTask(this);
}

QCoro::Task<void> F2fAddPageState::createQrTask(QPointer<F2fAddPageState> self)
{
    std::exception_ptr failure;
    try {
        // The previous token's id goes along with the request; it is empty for the first code.
        const F2fQrToken token = co_await self->m_appState->stoatClient()->f2fCreateToken(
            self->m_tokenId.value_or(QString()));
        if (!self)
            co_return;
        self->m_qrContent = token.qrContent;
        self->m_tokenId = token.tokenId;
        self->m_remaining = token.expiresIn;
        self->m_refreshInterval = token.refreshInterval;
        self->m_elapsed = 0;
        self->m_qrError.reset();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // On failure the old code and its counters stay, so it remains on show beside the error and
    // the next due tick asks again.
    if (failure)
        self->m_qrError = errorDetail(failure, u"二维码生成失败，请重试"_s);
    // Cleared after success and failure alike; left set, it would block every later request for a
    // code.
    self->m_creating = false;
    Q_EMIT self->qrChanged();
}

void F2fAddPageState::onTick()
{
    // The countdown pauses while a session is held.
    if (m_session)
        return;
    ++m_elapsed;
    if (m_remaining > 0)
        --m_remaining;
    // Renewal starts two seconds early: with an interval of 20 it is due at the 18th tick. It
    // stays due until a new code resets m_elapsed, while m_creating keeps the requests from
    // overlapping.
    if (m_qrContent && (m_elapsed >= m_refreshInterval - 2 || m_remaining <= 0))
        createQr();
    Q_EMIT qrChanged();
}

void F2fAddPageState::onPoll()
{
    if (m_appState)
        pollTask(this);
}

QCoro::Task<void> F2fAddPageState::pollTask(QPointer<F2fAddPageState> self)
{
    StoatClient *client = self->m_appState->stoatClient();
    if (!self->m_session) {
        try {
            const std::optional<boost::json::object> found = co_await client->f2fCurrentSession();
            // Another poll may have adopted a session during the wait, so this is tested again.
            if (self && found && !self->m_session)
                co_await adoptSession(self, *found);
        } catch (...) {
            // The next poll asks again.
        }
        co_return;
    }
    // Copied before the wait, during which resetSession() may drop the object it comes from.
    const QString sessionId = self->text("session_id");
    try {
        const boost::json::object newer = co_await client->f2fSessionStatus(sessionId);
        if (self)
            co_await applySession(self, newer);
    } catch (const ApiNotOpenException &) {
        // The wrapper's form of a 404: the session is gone.
        if (self && self->m_session)
            self->setFailMessage(u"会话已失效，请重新发起"_s);
    } catch (...) {
        // Other failures wait for the next poll.
    }
}

QCoro::Task<void> F2fAddPageState::adoptSession(QPointer<F2fAddPageState> self,
                                                boost::json::object session)
{
    // Stored before the first wait, so that polls arriving meanwhile follow this session instead
    // of adopting it again.
    self->m_session = session;
    self->m_failMessage.reset();
    Q_EMIT self->flowChanged();
    co_await loadPeer(self, session);
    if (self && textOf(session, "role") == u"shower"_s
        && textOf(session, "status") == u"wait_shower_loc"_s)
        co_await reportMyPosition(self, textOf(session, "session_id"));
}

QCoro::Task<void> F2fAddPageState::applySession(QPointer<F2fAddPageState> self,
                                                boost::json::object newer)
{
    const QString status = textOf(newer, "status");
    co_await loadPeer(self, newer);
    if (!self || !self->m_session)
        co_return;
    // The mark limits this branch to one report per held session, though the server may answer
    // "wait_shower_loc" for several polls. It is set before the wait so that an overlapping poll
    // sees it.
    if (status == u"wait_shower_loc"_s && textOf(newer, "role") == u"shower"_s
        && self->status() == u"wait_shower_loc"_s && !self->flag("_locReported")) {
        self->merge(newer);
        (*self->m_session)["_locReported"] = true;
        co_await reportMyPosition(self, textOf(newer, "session_id"));
        co_return;
    }
    // Comparing with the held status catches the change to accepted; merging before the wait makes
    // later polls skip this branch.
    if (status == u"accepted"_s && self->status() != u"accepted"_s) {
        self->merge(newer);
        co_await establishFriendship(self);
        co_return;
    }
    self->merge(newer);
    Q_EMIT self->flowChanged();
}

QCoro::Task<void> F2fAddPageState::loadPeer(QPointer<F2fAddPageState> self,
                                            boost::json::object session)
{
    const std::optional<QString> peerId = peerIdOf(session);
    // A peer already loaded is not fetched again on each poll. After a failed fetch the ids still
    // differ, so the next poll retries.
    if (!peerId || *peerId == self->peerId())
        co_return;
    try {
        const StoatUser peer = co_await self->m_appState->stoatClient()->fetchUser(*peerId);
        if (!self)
            co_return;
        self->m_peer = peer;
        Q_EMIT self->peerChanged();
    } catch (...) {
        // The view shows no peer.
    }
}

QCoro::Task<void> F2fAddPageState::reportMyPosition(QPointer<F2fAddPageState> self,
                                                    QString sessionId)
{
    const std::optional<GeoFix> fix = co_await getLocation(self);
    // getLocation has already set the message for its failures, so nothing is reported here.
    if (!fix || !self)
        co_return;
    F2fPosition position;
    position.accuracy = fix->accuracy;
    // This is the page clock's time after the wait for the fix.
    position.at = self->m_clock->nowMs();
    position.lat = fix->lat;
    position.lng = fix->lng;
    try {
        const F2fReportResult result
            = co_await self->m_appState->stoatClient()->f2fReportPosition(sessionId, position);
        if (!self || !self->m_session)
            co_return;
        (*self->m_session)["status"] = json::toJsonString(result.status);
        if (result.status == u"failed"_s)
            self->m_failMessage = failCodeText(result.failCode, u"校验未通过，请重试"_s);
        Q_EMIT self->flowChanged();
    } catch (...) {
        if (self)
            self->setFailMessage(errorDetail(std::current_exception(), u"位置上报失败，请重试"_s));
    }
}

QCoro::Task<std::optional<GeoFix>> F2fAddPageState::getLocation(QPointer<F2fAddPageState> self)
{
    // The local copy keeps the service alive through the wait, even if the page is destroyed.
    const std::shared_ptr<LocationService> location = self->m_location;
    if (location->permission() != LocationService::Permission::granted) {
        self->setFailMessage(u"未授予定位权限，请在系统设置中开启后重试"_s);
        co_return std::nullopt;
    }
    if (!location->serviceEnabled()) {
        self->setFailMessage(u"定位服务未开启，请在系统设置中打开"_s);
        co_return std::nullopt;
    }
    const std::optional<GeoFix> fix = co_await location->currentPosition(locationTimeoutMs);
    if (!fix && self)
        self->setFailMessage(u"定位失败，请移至开阔区域后重试"_s);
    co_return fix;
}

void F2fAddPageState::confirm(bool accept)
{
    if (m_submitting || !m_session || !m_appState)
        return;
    // Set before the task starts, so a second tap is ignored until confirmTask clears it.
    m_submitting = true;
    Q_EMIT flowChanged();
    confirmTask(this, accept);
}

QCoro::Task<void> F2fAddPageState::confirmTask(QPointer<F2fAddPageState> self, bool accept)
{
    try {
        const boost::json::object reply = co_await self->m_appState->stoatClient()->f2fConfirm(
            accept, self->text("session_id"));
        if (!self)
            co_return;
        const QString status = textOf(reply, "status");
        if (status == u"accepted"_s) {
            // A poll may have seen the acceptance before this reply arrived; the friendship step
            // is then already under way and is not started twice.
            if (self->status() != u"accepted"_s) {
                // Merged first because establishFriendship reads the peer id from the held
                // session.
                self->merge(reply);
                co_await establishFriendship(self);
            }
        } else {
            self->merge(reply);
            if (status == u"rejected"_s)
                self->m_failMessage = u"对方拒绝了本次添加"_s;
            else if (status == u"failed"_s || status == u"expired"_s)
                self->m_failMessage = failCodeText(integerOf(reply, "fail_code"), u"流程已结束"_s);
        }
    } catch (...) {
        if (self)
            self->m_failMessage = errorDetail(std::current_exception(), u"确认失败，请重试"_s);
    }
    if (!self)
        co_return;
    // Reached after errors too, so the user can answer again.
    self->m_submitting = false;
    Q_EMIT self->flowChanged();
}

QCoro::Task<void> F2fAddPageState::establishFriendship(QPointer<F2fAddPageState> self)
{
    // Only a friendship the server took counts; anything else keeps the
    // page open for another try.
    const std::optional<QString> peerId = peerIdOf(*self->m_session);
    bool befriended = false;
    if (peerId)
        befriended = co_await self->m_appState->friends()->accept(*peerId);
    // "重新发起" may have dropped the session meanwhile.
    if (!self || !self->m_session)
        co_return;
    if (!befriended) {
        self->setFailMessage(u"添加好友失败，请重试"_s);
        co_return;
    }
    (*self->m_session)["status"] = "accepted";
    Q_EMIT self->flowChanged();
    Q_EMIT self->succeeded();
    // Leaves the success state on show for 1.2 s before the page is asked to close.
    self->m_clock->after(self, closeDelayMs, [self] {
        if (self)
            Q_EMIT self->closeRequested();
    });
}

// Without a session the next poll looks for a current one again and the paused countdown resumes.
// Position reports and friendship requests still waiting find the session gone and drop their
// results.
void F2fAddPageState::resetSession()
{
    m_session.reset();
    m_peer.reset();
    m_failMessage.reset();
    Q_EMIT flowChanged();
    Q_EMIT peerChanged();
}

} // namespace zuvo
