#include "state/social/typing_controller.h"

#include "state/app_state.h"

namespace zuvo {

TypingController::TypingController(AppState &appState, Clock clock, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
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
}

QVariantMap TypingController::stateForViews() const
{
    QVariantMap channels;
    for (auto channel = m_marks.cbegin(); channel != m_marks.cend(); ++channel) {
        QVariantMap users;
        for (const auto &[userId, expiry] : channel.value())
            users.insert(userId, expiry);
        channels.insert(channel.key(), users);
    }
    return channels;
}

} // namespace zuvo
