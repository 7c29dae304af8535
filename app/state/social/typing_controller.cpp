#include "state/social/typing_controller.h"

#include "state/app_state.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace zuvo {

TypingController::TypingController(AppState &appState, Clock clock, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_expiry(this)
{
    m_expiry.setSingleShot(true);
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &TypingController::expireMarks);
    EventRouter *events = appState.events();
    connect(events, &EventRouter::typingStarted, this,
            [this](const QString &channelId, const QString &userId) {
                setMark(channelId, userId, true);
            });
    connect(events, &EventRouter::typingStopped, this,
            [this](const QString &channelId, const QString &userId) {
                setMark(channelId, userId, false);
            });
    // A sent message ends the typing line at once.
    connect(events, &EventRouter::messageReceived, this, [this](const StoatMessage &message) {
        if (!message.authorId().isEmpty())
            setMark(message.channelId(), message.authorId(), false);
    });
}

QStringList TypingController::activeTypers(const QString &channelId) const
{
    QStringList typers;
    const auto channel = m_marks.constFind(channelId);
    if (channel == m_marks.cend())
        return typers;
    const QDateTime now = m_clock();
    for (const auto &[userId, expiry] : *channel) {
        if (expiry > now)
            typers.append(userId);
    }
    return typers;
}

void TypingController::setMark(const QString &channelId, const QString &userId, bool typing)
{
    // Copies: a map handed out earlier never changes under its reader.
    QHash<QString, Marks> marks = m_marks;
    Marks channelMarks = marks.value(channelId);
    if (typing)
        channelMarks.insert(userId, m_clock().addDuration(markValidity));
    else
        channelMarks.remove(userId);
    marks.insert(channelId, std::move(channelMarks));
    m_marks = std::move(marks);
    Q_EMIT stateChanged();
    if (ChannelTyping *entry = m_entries.find(channelId))
        entry->assign(activeTypers(channelId));
    scheduleExpiry();
}

ChannelTyping *TypingController::forChannel(const QString &channelId)
{
    return m_entries.obtain(channelId, [&] {
        auto *entry = new ChannelTyping(channelId);
        entry->assign(activeTypers(channelId));
        return entry;
    });
}

void TypingController::expireMarks()
{
    m_entries.forEach([this](const QString &channelId, ChannelTyping *entry) {
        entry->assign(activeTypers(channelId));
    });
    scheduleExpiry();
}

void TypingController::scheduleExpiry()
{
    const QDateTime now = m_clock();
    std::optional<QDateTime> next;
    for (const Marks &channel : std::as_const(m_marks)) {
        for (const auto &[userId, expiry] : channel) {
            if (expiry > now && (!next || expiry < *next))
                next = expiry;
        }
    }
    if (!next) {
        m_expiry.stop();
        return;
    }
    m_expiry.start(std::chrono::milliseconds(std::max<qint64>(now.msecsTo(*next), 1)));
}

void ChannelTyping::assign(QStringList userIds)
{
    if (userIds == m_userIds)
        return;
    m_userIds = std::move(userIds);
    Q_EMIT changed();
}

} // namespace zuvo
