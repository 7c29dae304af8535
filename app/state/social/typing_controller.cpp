#include "state/social/typing_controller.h"

#include "state/app_state.h"
#include "state/social/server_event.h"

namespace zuvo {

namespace {

const QString startTyping = QStringLiteral("ChannelStartTyping");
const QString stopTyping = QStringLiteral("ChannelStopTyping");
const QString message = QStringLiteral("Message");

} // namespace

TypingController::TypingController(AppState &appState, Clock clock, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    connect(&appState, &AppState::eventPublished, this, &TypingController::onEvent);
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

void TypingController::onEvent(const boost::json::object &event)
{
    const QString type = server_event::type(event);
    std::string_view userKey;
    if (type == startTyping || type == stopTyping)
        userKey = "user";
    else if (type == message)
        userKey = "author";
    else
        return;
    const std::optional<QString> channelId = server_event::channelId(event);
    const std::optional<QString> userId = server_event::text(event, userKey);
    if (!channelId || !userId)
        return;

    // Copies: a map handed out earlier never changes under its reader.
    QHash<QString, Marks> marks = m_marks;
    Marks channelMarks = marks.value(*channelId);
    if (type == startTyping)
        channelMarks.insert(*userId, m_clock().addDuration(markValidity));
    else
        channelMarks.remove(*userId); // a sent message ends the typing line at once
    marks.insert(*channelId, std::move(channelMarks));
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
