/*
 * Takes a tip from the opening of the sheet to the service's verdict. componentComplete fixes the
 * session, subscribes to its controllers and starts load, which reads the stored order and the
 * terms; until load has filled m_ownerUserId, m_pendingKey and m_enabled, sendTask returns without
 * doing anything. sendTask confirms a new order or takes m_pending as it is, then hands it to
 * deliver, which works on copies so that it can finish without the sheet. The outcome decides
 * whether m_pending is cleared or kept for a retry. After waiting, load and sendTask check a
 * QPointer to the sheet before they touch members.
 */
#include "features/voice/voice_tip_sheet_state.h"

#include "core/api/http_error.h"
#include "core/api/zuvo_answers.h"
#include "core/voice/voice_tip_api.h"
#include "core/widgets/dialog_runner.h"
#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QQuickItem>
#include <QUrl>
#include <boost/json/object.hpp>

namespace zuvo {

namespace {

const QString logPrefix = QStringLiteral("[voice-tip] ");
// Tells the user to retry the same order rather than start a new one; deliver uses it when the
// outcome is unknown and the service gave no detail of its own.
const QString unconfirmedText = QStringLiteral("结果尚未确认，请重试同一订单，勿重复发起打赏");

// A missing session and a logged-out one both give none, so callers need a single check.
std::optional<QString> userIdOf(const AppState *session)
{
    if (!session)
        return std::nullopt;
    const std::optional<StoatUser> &user = session->auth()->state().user();
    return user ? std::optional<QString>(user->id()) : std::nullopt;
}

// What a failed load shows.
QString loadErrorText(const std::exception_ptr &failure)
{
    try {
        // Rethrowing lets the handlers below sort the stored exception by its type.
        std::rethrow_exception(failure);
    } catch (const PlatformStoreError &error) {
        return QStringLiteral("测试环境或本机凭据初始化失败（") + QString::number(error.code())
            + QStringLiteral("）");
    } catch (const HttpError &error) {
        if (error.statusCode() == 401)
            return QStringLiteral("登录已失效，请重新登录");
        // The status is shown when there was an answer, e.g. "（502）"; without one the kind of
        // failure stands in its place.
        const QString reason = error.statusCode()
            ? QString::number(*error.statusCode())
            : QString::fromLatin1(httpErrorKindName(error.kind()));
        return QStringLiteral("打赏接口连接失败（") + reason + QStringLiteral("）");
    } catch (...) {
        return QStringLiteral("无法加载打赏服务，请重试");
    }
}

// The service refused the order without charging: a refusal status whose
// detail names one of its known reasons.
bool isKnownRefusal(int status, const QString &detail)
{
    static const QStringList reasons { QStringLiteral("未扣款"), QStringLiteral("双方必须"),
                                       QStringLiteral("暂未开放"), QStringLiteral("不可参与") };
    // Both tests must pass: a 409 whose detail contains "未扣款" is a refusal, but a 500 with the
    // same words is not, and its order is kept for a retry.
    if (status != 400 && status != 403 && status != 409 && status != 503)
        return false;
    return std::any_of(reasons.cbegin(), reasons.cend(),
                       [&detail](const QString &reason) { return detail.contains(reason); });
}

// Removes the stored order; false when the store cannot.
QCoro::Task<bool> remove(std::shared_ptr<PlatformSecureStore> store, QString key)
{
    bool removed = true;
    try {
        // Writing no value is what removes the entry.
        co_await store->write(key, std::nullopt);
    } catch (...) {
        removed = false;
    }
    co_return removed;
}

} // namespace

VoiceTipSheetState::VoiceTipSheetState(QObject *parent)
    : QObject(parent), m_recipients(new VoiceTipRecipientsModel(this))
{ }

void VoiceTipSheetState::setSession(AppState *session)
{
    // The sheet belongs to the session it was opened in.
    if (m_session == session || m_complete)
        return;
    m_session = session;
    emit sessionChanged();
}

// The order matters: m_complete freezes the session first, so the connections below are made for
// one session, and m_store must be set before load copies it.
void VoiceTipSheetState::componentComplete()
{
    m_complete = true;
    if (!m_session)
        return;
    m_store = m_session->options().voiceTipStore;
    connectSession();
    refreshRecipients();
    fireAndForget(load(), logPrefix);
}

// Names and participants come from three sources, so a change in one of them rebuilds the chips; a
// new balance affects no chip and just signals changed.
void VoiceTipSheetState::connectSession()
{
    const auto update = [this] {
        refreshRecipients();
        emit changed();
    };
    connect(m_session->voice(), &VoiceController::stateChanged, this, update);
    connect(m_session->auth(), &AuthController::stateChanged, this, update);
    connect(m_session->derived(), &DerivedState::allUsersChanged, this, update);
    connect(m_session->wallet(), &WalletController::balanceChanged, this,
            &VoiceTipSheetState::changed);
}

std::optional<QString> VoiceTipSheetState::userId() const
{
    return userIdOf(m_session);
}

// Rebuilds the rows from the call state and lets the model work out the differences. Needed after
// a change of m_recipientId too, because the selected flag is computed here.
void VoiceTipSheetState::refreshRecipients()
{
    if (!m_session)
        return;
    const std::optional<QString> self = userId();
    QList<VoiceTipRecipientsModel::Row> rows;
    for (const VoiceParticipant &participant : m_session->voice()->state().participants()) {
        // Besides the local participant, this drops a participant with the user's own id, such as
        // the same account joined a second time, so nobody is offered themselves. Without a
        // logged-in user, self is none and equals no identity.
        if (participant.isLocal || participant.identity.isEmpty() || participant.identity == self)
            continue;
        const StoatUser *user = m_session->derived()->allUsers().find(participant.identity);
        const QString label = user       ? user->username()
            : participant.name.isEmpty() ? QStringLiteral("房间成员")
                                         : participant.name;
        rows.append({ participant.identity, label, participant.identity == m_recipientId });
    }
    m_recipients->setRows(std::move(rows));
}

void VoiceTipSheetState::setAmountText(const QString &text)
{
    // The text is kept as typed; whether it is a valid amount is decided in canSend and again in
    // sendTask.
    if (text == m_amountText || inputLocked())
        return;
    m_amountText = text;
    emit changed();
}

bool VoiceTipSheetState::established() const
{
    return m_session && m_session->voice()->state().established();
}

QString VoiceTipSheetState::balanceText() const
{
    if (!m_session || !m_session->wallet()->hasBalance())
        return {};
    return QStringLiteral("可用余额：")
        + QString::number(m_session->wallet()->balance().coinBalance) + QStringLiteral(" Nelu币");
}

QString VoiceTipSheetState::pendingText() const
{
    if (!m_pending)
        return {};
    // The recipient of a stored order may be unknown in this session, hence the null check and the
    // general wording below.
    const StoatUser *user
        = m_session ? m_session->derived()->allUsers().find(m_pending->recipientId) : nullptr;
    return QStringLiteral("待确认订单：") + QString::number(m_pending->coins)
        + QStringLiteral(" 币，接收人 ") + (user ? user->username() : QStringLiteral("原房间成员"))
        + QStringLiteral("；重试不会重复扣款。");
}

QString VoiceTipSheetState::buttonText() const
{
    // Busy is tested first because an order being sent is also pending.
    if (m_busy)
        return QStringLiteral("处理中…");
    return m_pending ? QStringLiteral("重试确认同一订单") : QStringLiteral("确认打赏");
}

// m_recipientId outlives the participant's stay. If "u7" is chosen and leaves, this returns none
// and a new order cannot be sent; if "u7" comes back, the choice holds again.
std::optional<QString> VoiceTipSheetState::effectiveRecipient() const
{
    if (!m_recipientId)
        return std::nullopt;
    for (const VoiceTipRecipientsModel::Row &row : m_recipients->rows()) {
        if (row.identity == *m_recipientId)
            return m_recipientId;
    }
    return std::nullopt;
}

bool VoiceTipSheetState::canSend() const
{
    if (m_busy || !m_enabled)
        return false;
    // A pending order already carries its recipient and amount, so it can be retried outside a
    // call and after the recipient has left. A new order needs all three conditions.
    return m_pending
        || (established() && effectiveRecipient()
            && VoiceTipOrder::isValidAmount(VoiceTipOrder::parseAmount(m_amountText)));
}

void VoiceTipSheetState::chooseRecipient(const QString &identity)
{
    if (inputLocked() || identity == m_recipientId)
        return;
    // Set before refreshRecipients, which reads it to mark the chip.
    m_recipientId = identity;
    refreshRecipients();
    emit changed();
}

// Reads the stored order, then the terms, and applies them together. If either step fails, just
// the error is set: m_enabled stays false and nothing can be sent.
QCoro::Task<void> VoiceTipSheetState::load()
{
    QPointer<VoiceTipSheetState> self(this);
    QPointer<AppState> session = m_session;
    // Kept to compare after the requests, since the login can change while they run.
    const std::optional<QString> id = userId();
    if (!id) {
        m_error = QStringLiteral("not logged in");
        emit changed();
        co_return;
    }
    const QString key = VoiceTipOrder::storageKey(*id);
    const std::shared_ptr<PlatformSecureStore> store = m_store;
    const VoiceTipApi api(session->stoatClient(), session->instanceConfig());
    std::optional<QString> stored;
    boost::json::object config;
    std::exception_ptr failure;
    try {
        stored = co_await store->read(key);
        config = co_await api.fetchConfig();
    } catch (...) {
        failure = std::current_exception();
    }
    // The sheet or the session may be gone by now, so this check comes before the first use of a
    // member.
    if (!self || !session)
        co_return;
    if (failure) {
        m_error = loadErrorText(failure);
        emit changed();
        co_return;
    }
    // A configuration loaded for another user is not used.
    if (userId() != id)
        co_return;
    // The owner and the key are set together; sendTask requires both and compares the owner with
    // the current user before it orders.
    m_ownerUserId = id;
    m_pendingKey = key;
    // Stored text that does not parse as an order counts as no pending order.
    if (const std::optional<VoiceTipOrder> order
        = stored ? VoiceTipOrder::fromText(*stored) : std::nullopt) {
        // Setting m_pending locks the inputs, so the recipient and amount shown below stay those
        // of the stored order.
        m_pending = order;
        m_recipientId = order->recipientId;
        m_amountText = QString::number(order->coins);
    }
    m_environment = VoiceTipOrder::environmentName;
    // When tipping is closed, a pending order is still shown, but canSend stays false until the
    // sheet is opened again and finds it open.
    m_enabled = VoiceTipApi::isOpen(config);
    m_error = m_enabled ? std::nullopt : std::optional<QString>(QStringLiteral("打赏暂未开放"));
    refreshRecipients();
    emit changed();
    session->wallet()->invalidateBalance();
}

void VoiceTipSheetState::send(QQuickItem *context)
{
    fireAndForget(sendTask(context), logPrefix);
}

// Runs in two stages: settle on an order, either the pending one or a new one confirmed in the
// dialog, then deliver it and apply the outcome. Invalid input ends it silently, as canSend
// already keeps the button's state.
QCoro::Task<void> VoiceTipSheetState::sendTask(QPointer<QQuickItem> context)
{
    QPointer<VoiceTipSheetState> self(this);
    // The order is only ever sent in the session of the user it was made for.
    const auto mayOrder = [this] {
        // Uses members through this, so after a co_await it may be called only once self has been
        // checked.
        return !m_busy && m_enabled && m_environment && m_pendingKey && m_ownerUserId
            && userId() == m_ownerUserId;
    };
    if (!mayOrder())
        co_return;
    VoiceTipOrder order;
    if (m_pending) {
        order = *m_pending;
    } else {
        const qint64 amount = VoiceTipOrder::parseAmount(m_amountText);
        const std::optional<QString> recipient = effectiveRecipient();
        if (!established() || !recipient || !VoiceTipOrder::isValidAmount(amount))
            co_return;
        QCoro::Task<QVariant> dialog = execDialog(
            context,
            QUrl(QStringLiteral("qrc:/qt/qml/Zuvo/features/voice/VoiceTipConfirmDialog.qml")),
            { { QStringLiteral("message"),
                QStringLiteral("扣除 ") + QString::number(amount)
                    + QStringLiteral(" Nelu币。") } });
        const QVariant answer = co_await std::move(dialog);
        // Anything but an explicit true, including a dismissed dialog, cancels the order.
        if (!self || answer != QVariant(true))
            co_return;
        // The call, the user or another send may have moved on meanwhile.
        if (!mayOrder() || m_pending || !established() || effectiveRecipient() != recipient)
            co_return;
        // Uses the amount the dialog showed, not the current text, which may have been edited
        // meanwhile.
        order = VoiceTipOrder::create(*m_session->voice()->state().channelId(), *recipient, amount);
        // Kept before sending, so that a retry reuses this order instead of creating another.
        m_pending = order;
    }
    // No co_await lies between the last mayOrder check and this line, so two sends cannot both get
    // past it.
    m_busy = true;
    m_error.reset();
    emit changed();

    QCoro::Task<Delivery> delivery
        = deliver(m_session, m_store, *m_pendingKey, *m_ownerUserId, order);
    const Delivery result = co_await std::move(delivery);
    if (!self)
        co_return;
    m_busy = false;
    switch (result.outcome) {
    case Outcome::settled:
        m_pending.reset();
        emit changed();
        emit settled();
        co_return;
    // The order is dropped, which unlocks the inputs with the recipient and amount still filled in
    // for another try.
    case Outcome::refused:
        m_pending.reset();
        break;
    // m_pending stays, and the button now offers to retry the same order.
    case Outcome::unconfirmed:
        break;
    }
    m_error = result.text;
    emit changed();
}

// Static and given its arguments by value, so it never touches the sheet. An order that is neither
// settled nor refused for a known reason comes back as unconfirmed and stays stored.
QCoro::Task<VoiceTipSheetState::Delivery>
VoiceTipSheetState::deliver(QPointer<AppState> session, std::shared_ptr<PlatformSecureStore> store,
                            QString key, QString owner, VoiceTipOrder order)
{
    bool settled = false;
    std::optional<HttpError> failure;
    try {
        // If this write throws, sendTip is not reached, so no order goes out without a stored copy
        // to retry from.
        co_await store->write(key, order.toText());
        // Never sent in the session of another user.
        if (session && userIdOf(session) == owner) {
            const VoiceTipApi api(session->stoatClient(), session->instanceConfig());
            const boost::json::object answer = co_await api.sendTip(order);
            // An answer that does not count as settled throws nothing; it leaves failure empty and
            // ends as unconfirmed below.
            settled = VoiceTipApi::isSettled(answer, order.environment);
        }
    } catch (const HttpError &error) {
        // Copied out because co_await is not allowed inside a handler and the refusal path below
        // has to wait for the store.
        failure = error;
    } catch (...) {
        // A store that cannot write, or an answer that is not an object:
        // the outcome is not known.
    }

    if (settled) {
        if (session) {
            session->wallet()->invalidateBalance();
            session->wallet()->invalidateTransactions();
        }
        // Still stored when the removal fails: a retry under the same id
        // settles again without a second charge.
        QCoro::Task<bool> removal = remove(store, key);
        const bool removed = co_await std::move(removal);
        co_return removed ? Delivery { Outcome::settled, {} }
                          : Delivery { Outcome::unconfirmed, unconfirmedText };
    }
    if (!failure)
        co_return Delivery { Outcome::unconfirmed, unconfirmedText };

    const std::optional<QString> detail = answers::detailText(*failure);
    const QString text = detail.value_or(unconfirmedText);
    // A 403 with "双方必须" in its detail goes on to the removal. A 500, or a failure without a
    // status, which counts as 0, keeps the order and shows the detail if there is one.
    if (!detail || !isKnownRefusal(failure->statusCode().value_or(0), *detail))
        co_return Delivery { Outcome::unconfirmed, text };
    QCoro::Task<bool> removal = remove(store, key);
    const bool removed = co_await std::move(removal);
    // A refused order that could not be removed stays unconfirmed, so the sheet and the store
    // still hold the same order.
    co_return Delivery { removed ? Outcome::refused : Outcome::unconfirmed, text };
}

} // namespace zuvo
