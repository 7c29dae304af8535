#include "features/voice/voice_call_view.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

namespace {
const QString logPrefix = QStringLiteral("[Voice] ");
}

VoiceCallView::VoiceCallView(QObject *parent)
    : QObject(parent), m_participants(new VoiceParticipantsModel(this))
{ }

void VoiceCallView::setSession(AppState *session)
{
    if (m_session == session)
        return;
    if (m_session)
        disconnect(m_session->voice(), nullptr, this, nullptr);
    m_session = session;
    m_participants->setSession(session);
    if (m_session) {
        connect(m_session->voice(), &VoiceController::stateChanged, this,
                &VoiceCallView::onStateChanged);
        connect(m_session->derived(), &DerivedState::allUsersChanged, m_participants,
                [this] { m_participants->setSession(m_session); });
    }
    m_wasEstablished = state().established();
    m_participants->update(state());
    emit sessionChanged();
    emit stateChanged();
}

VoiceState VoiceCallView::state() const
{
    return m_session ? m_session->voice()->state() : VoiceState {};
}

void VoiceCallView::onStateChanged()
{
    const VoiceState now = state();
    m_participants->update(now);
    emit stateChanged();
    const bool ended = m_wasEstablished && !now.established() && !now.connecting();
    m_wasEstablished = now.established();
    if (ended)
        emit callEnded();
}

QString VoiceCallView::pageSubtitle() const
{
    const VoiceState now = state();
    if (now.connecting())
        return QStringLiteral("连接中…");
    QString text = QString::number(now.participantCount()) + QStringLiteral(" 人在语音中");
    if (now.raisedHandCount() > 0)
        text += QStringLiteral(" · ✋ ") + QString::number(now.raisedHandCount())
            + QStringLiteral(" 人举手");
    return text;
}

QString VoiceCallView::emptyText() const
{
    return state().connecting() ? QStringLiteral("正在加入语音频道…")
                                : QStringLiteral("等待其他人加入…");
}

bool VoiceCallView::barShown() const
{
    const VoiceState now = state();
    return now.established() || now.connecting() || now.error();
}

QString VoiceCallView::barTitle() const
{
    const VoiceState now = state();
    if (now.connecting())
        return QStringLiteral("正在连接 ") + now.channelName() + QStringLiteral("...");
    if (now.error())
        return QStringLiteral("连接失败");
    return QStringLiteral("正在通话：") + now.channelName() + QStringLiteral("（")
        + QString::number(now.participantCount()) + QStringLiteral("人）");
}

QString VoiceCallView::barSubtitle() const
{
    const VoiceState now = state();
    if (now.error())
        return *now.error();
    return now.established() ? QStringLiteral("点击查看通话面板") : QString();
}

void VoiceCallView::toggleMic()
{
    if (m_session)
        fireAndForget(m_session->voice()->toggleMic(), logPrefix);
}

void VoiceCallView::toggleSpeaker()
{
    if (m_session)
        fireAndForget(m_session->voice()->toggleSpeaker(), logPrefix);
}

void VoiceCallView::toggleAins()
{
    if (m_session)
        fireAndForget(m_session->voice()->toggleAins(), logPrefix);
}

void VoiceCallView::toggleHand()
{
    if (m_session)
        m_session->voice()->toggleHand();
}

void VoiceCallView::leave()
{
    if (m_session)
        fireAndForget(m_session->voice()->leave(), logPrefix);
}

} // namespace zuvo
