/*
 * Holds the page state of the desktop workspace and turns user actions into changes of the
 * session's selection. The actions write to the derived state; its change signals then run
 * derive(), which works out the selected channel and current space and emits derivedChanged when
 * either differs. Section and member panel changes emit that signal themselves, since derive()
 * does not look at them. Opening a contact is the one asynchronous path: it awaits the DM, adds it
 * to the snapshot if needed, and then selects it.
 */
#include "features/desktop/desktop_scaffold_state.h"

#include "state/fire_and_forget.h"

#include <boost/json.hpp>

namespace zuvo {

namespace json = boost::json;

namespace {

// An absent text becomes an explicit JSON null, so its key is still present in the object.
json::value textOrNull(const std::optional<QString> &text)
{
    return text ? json::value(json::string(text->toStdString())) : json::value(nullptr);
}

// The channel as the Ready snapshot stores one.
json::object snapshotObject(const StoatChannel &channel)
{
    // A channel whose name reads "未命名频道" is stored with a null name, not with that text.
    json::object object { { "_id", channel.id().toStdString() },
                          { "name",
                            textOrNull(channel.name() == QStringLiteral("未命名频道")
                                           ? std::nullopt
                                           : std::optional<QString>(channel.name())) },
                          { "server", textOrNull(channel.serverId()) },
                          { "channel_type", channel.channelType().toStdString() } };
    // Unlike name and server, an absent description leaves its key out altogether.
    if (channel.description())
        object["description"] = channel.description()->toStdString();
    json::array recipients;
    for (const QString &id : channel.recipients())
        recipients.push_back(json::string(id.toStdString()));
    // Written even when empty, as an empty array.
    object["recipients"] = std::move(recipients);
    return object;
}

} // namespace

DesktopScaffoldState::DesktopScaffoldState(QObject *parent) : QObject(parent) { }

void DesktopScaffoldState::setSession(AppState *session)
{
    if (session == m_session)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_session = session;
    if (m_session) {
        DerivedState *derived = m_session->derived();
        m_connections << connect(derived, &DerivedState::selectedChannelIdChanged, this,
                                 &DesktopScaffoldState::derive)
                      << connect(derived, &DerivedState::selectedServerIdChanged, this,
                                 &DesktopScaffoldState::derive)
                      << connect(derived, &DerivedState::channelsChanged, this,
                                 &DesktopScaffoldState::derive)
                      << connect(derived, &DerivedState::serversChanged, this,
                                 &DesktopScaffoldState::derive);
    }
    // Handlers of this signal still see the values derived from the former session; derive()
    // replaces them right after.
    emit sessionChanged();
    derive();
}

void DesktopScaffoldState::setSearchAvailable(bool available)
{
    if (available == m_searchAvailable)
        return;
    m_searchAvailable = available;
    emit searchAvailableChanged();
}

void DesktopScaffoldState::derive()
{
    // A copy, kept in m_selectedChannel, so that the next run can compare the channel's content
    // and not just its id.
    std::optional<StoatChannel> channel;
    QString serverId;
    if (m_session) {
        const DerivedState *derived = m_session->derived();
        const std::optional<QString> &selected = derived->selectedChannelId();
        if (const StoatChannel *found = selected ? derived->channels().find(*selected) : nullptr)
            channel = *found;
        // The channel's space counts when no space is selected. A selected space that is not
        // joined gives an empty id; it does not fall back to the channel's space.
        const QString wanted = derived->selectedServerId().value_or(
            channel ? channel->serverId().value_or(QString()) : QString());
        if (!wanted.isEmpty() && derived->servers().contains(wanted))
            serverId = wanted;
    }
    // True when both are empty, or both are set and the same; the dereference is reached with both
    // set.
    const bool sameChannel = channel.has_value() == m_selectedChannel.has_value()
        && (!channel || channel->isSameAs(*m_selectedChannel));
    if (sameChannel && serverId == m_currentServerId)
        return;
    m_selectedChannel = std::move(channel);
    m_selectedChannelId = m_selectedChannel ? m_selectedChannel->id() : QString();
    // Taken without the check for a joined space, so it can differ from m_currentServerId.
    m_selectedChannelSpaceId
        = m_selectedChannel ? m_selectedChannel->serverId().value_or(QString()) : QString();
    m_currentServerId = serverId;
    emit derivedChanged();
}

QVariant DesktopScaffoldState::selectedChannel() const
{
    return m_selectedChannel ? QVariant::fromValue(*m_selectedChannel) : QVariant();
}

void DesktopScaffoldState::setSection(int section)
{
    if (section == m_section)
        return;
    m_section = section;
    emit sectionChanged();
    // showDiscovery and showMemberPanel read the section but notify through this signal; without
    // it their bindings would keep the old value.
    emit derivedChanged();
}

void DesktopScaffoldState::selectSpace(const QString &serverId)
{
    if (!m_session)
        return;
    m_session->derived()->setSelectedServerId(serverId);
    // Otherwise a channel of the former space would stay selected beside the new one.
    m_session->derived()->setSelectedChannelId(std::nullopt);
    setSection(Spaces);
}

void DesktopScaffoldState::openDiscovery()
{
    if (!m_session)
        return;
    m_session->derived()->setSelectedServerId(std::nullopt);
    m_session->derived()->setSelectedChannelId(std::nullopt);
    setSection(Spaces);
}

void DesktopScaffoldState::selectSection(int section)
{
    // The value comes in as a plain int, so anything outside 0 to 3 is ignored. The test relies on
    // Spaces being the lowest value and Friends the highest.
    if (section >= Spaces && section <= Friends)
        setSection(section);
}

void DesktopScaffoldState::toggleMembers()
{
    m_showMembers = !m_showMembers;
    emit showMembersChanged();
    // showMemberPanel depends on the toggle and notifies through derivedChanged.
    emit derivedChanged();
}

void DesktopScaffoldState::openChannel(const QString &channelId)
{
    if (!m_session)
        return;
    const StoatChannel *channel = m_session->derived()->channels().find(channelId);
    // An id the snapshot does not hold is ignored like a voice room: the selection stays and
    // nothing is marked read.
    if (!channel || channel->isVoice())
        return;
    m_session->derived()->setSelectedChannelId(channelId);
    m_session->unread()->markRead(channelId);
}

void DesktopScaffoldState::openContact(const QString &userId)
{
    fireAndForget(openContactTask(userId));
}

// The id is taken by value, so the coroutine owns a copy that lasts across the suspension; a
// reference could outlive the caller's string.
QCoro::Task<void> DesktopScaffoldState::openContactTask(QString userId)
{
    if (!m_session)
        co_return;
    // This object may be destroyed while the request runs. The pointer lives in the coroutine and
    // turns null then, and it must be tested before m_session, which is a member.
    QPointer<DesktopScaffoldState> self(this);
    StoatChannel channel;
    try {
        channel = co_await m_session->stoatClient()->openDm(userId);
    } catch (const std::exception &error) {
        // Reported nowhere: the list stays as it was.
        qDebug().noquote() << QStringLiteral("[Desktop] opening a DM failed:") << error.what();
        co_return;
    }
    if (!self || !m_session)
        co_return;
    DerivedState *derived = m_session->derived();
    // Checked and published in one step, so two overlapping opens of the
    // same new DM add it once.
    if (derived->ready() && !derived->ready()->channel(channel.id())) {
        ReadyEdit edit(*derived->ready());
        edit.setChannel(channel.id(),
                        std::make_shared<const json::object>(snapshotObject(channel)));
        derived->publish(edit);
    }
    // Selected after publishing, because derive() looks the id up in the channels and would find
    // nothing for a DM not yet added.
    derived->setSelectedChannelId(channel.id());
    m_session->unread()->markRead(channel.id());
    setSection(Messages);
}

void DesktopScaffoldState::cycleChannel(int delta)
{
    if (!m_session || m_section != Spaces)
        return;
    DerivedState *derived = m_session->derived();
    const QString selected = derived->selectedChannelId().value_or(QString());
    QString serverId = derived->selectedServerId().value_or(QString());
    // Without a selected space the selected channel's own space is used, so stepping also works
    // when just a channel is selected.
    if (serverId.isEmpty()) {
        if (const StoatChannel *channel = derived->channels().find(selected))
            serverId = channel->serverId().value_or(QString());
    }
    if (serverId.isEmpty() || !derived->servers().contains(serverId))
        return;
    QStringList textChannels;
    for (const StoatChannel &channel : derived->serverChannels(serverId)) {
        if (!channel.isVoice())
            textChannels.append(channel.id());
    }
    if (textChannels.isEmpty())
        return;
    const qsizetype count = textChannels.size();
    qsizetype at = textChannels.indexOf(selected);
    // When the selected channel is not in the list, a step of 1 starts from -1 and lands on the
    // first channel; a step of -1 starts from 0 and wraps to the last.
    if (at < 0)
        at = delta > 0 ? -1 : 0;
    // The remainder of a negative number is negative in C++, hence the added count. With 3
    // channels, at 0 and delta -1: -1 % 3 is -1, plus 3 is 2, the last channel. At 2 and delta 1
    // the result is 0.
    const QString target = textChannels[((at + delta) % count + count) % count];
    derived->setSelectedChannelId(target);
    m_session->unread()->markRead(target);
}

// Sets the flag and leaves opening the page to the caller. Until endSearch() clears it, further
// calls return false, so the caller must report the page's closing.
bool DesktopScaffoldState::beginSearch()
{
    if (m_searchOpen || !m_searchAvailable)
        return false;
    m_searchOpen = true;
    emit searchOpenChanged();
    return true;
}

// A call with no search open emits nothing.
void DesktopScaffoldState::endSearch()
{
    if (!m_searchOpen)
        return;
    m_searchOpen = false;
    emit searchOpenChanged();
}

} // namespace zuvo
