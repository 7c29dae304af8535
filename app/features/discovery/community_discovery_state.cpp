/*
 * Holds the state of the discovery page: it fetches the cards and the official picture, spreads
 * the cards over four list models, and enters or joins spaces. Setting the session or leaving the
 * popular mode leads to load(), which starts two independent requests that report through
 * cardsChanged and officialBannerChanged. openSpace() guards join(), which ends by selecting the
 * space or by emitting a notice. The coroutines are static and take a QPointer, so that they can
 * tell after a wait whether the page still exists.
 */
#include "features/discovery/community_discovery_state.h"

#include "config/built_in_settings.h"
#include "core/api/stoat_client.h"
#include "state/app_state.h"
#include "state/auth_controller.h"
#include "state/derived/derived_state.h"

#include <exception>

namespace zuvo {

CommunityDiscoveryState::CommunityDiscoveryState(QObject *parent) : QObject(parent) { }

AppState *CommunityDiscoveryState::session() const
{
    return m_session;
}

void CommunityDiscoveryState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
    load();
}

// Switching the popular mode off may be the first moment a fetch is allowed, so load() is tried
// here too; switching it on makes load() return at once.
void CommunityDiscoveryState::setPopular(bool popular)
{
    if (m_popular == popular)
        return;
    m_popular = popular;
    Q_EMIT popularChanged();
    load();
}

// Fetches once per object. It does nothing until there is a session and the popular mode is off,
// so either setter may come first.
void CommunityDiscoveryState::load()
{
    if (m_loaded || m_popular || !m_session)
        return;
    // Set before the requests start and not cleared when they fail, so toggling popular during or
    // after a fetch does not start another.
    m_loaded = true;
    loadCards(this);
    loadOfficialImage(this);
}

QString CommunityDiscoveryState::officialSpaceName() const
{
    return settings::officialSpaceName.toString();
}

QString CommunityDiscoveryState::officialBannerUrl() const
{
    // The fallback URL is built from the session's instance configuration, so with neither a
    // fetched picture nor a session the result is empty.
    if (!m_officialImage.isEmpty() || !m_session)
        return m_officialImage;
    return m_session->instanceConfig().fileUrl(QStringLiteral("banners"),
                                               settings::officialSpaceBannerId);
}

// A failed request leaves the object empty, and applyCards() still runs with it: the models are
// cleared and cardsChanged is emitted, just as for an answer without cards.
QCoro::Task<void> CommunityDiscoveryState::loadCards(QPointer<CommunityDiscoveryState> self)
{
    boost::json::object cards;
    try {
        cards = co_await self->m_session->stoatClient()->getDiscoveryCards();
    } catch (...) {
        // Without cards the page shows the official space and "暂无其他推荐".
    }
    if (self)
        self->applyCards(cards);
}

QCoro::Task<void> CommunityDiscoveryState::loadOfficialImage(QPointer<CommunityDiscoveryState> self)
{
    std::optional<QString> image;
    try {
        image = co_await self->m_session->stoatClient()->getDiscoveryImage(
            QString(settings::officialSpaceId));
    } catch (...) { }
    // A failed request leaves image unset and the configured banner in place. An empty picture has
    // the same visible result, because officialBannerUrl() falls back whenever m_officialImage is
    // empty.
    if (!self || !image)
        co_return;
    self->m_officialImage = *image;
    Q_EMIT self->officialBannerChanged();
}

// Resolves the pictures of each card against the session's spaces and file URLs, then replaces the
// contents of all four models.
void CommunityDiscoveryState::applyCards(const boost::json::object &cards)
{
    const DerivedState &derived = *m_session->derived();
    const InstanceConfig &config = m_session->instanceConfig();
    // Finds the space whose pictures a card may borrow, among discoverable spaces only. A card
    // with an id is matched by id alone; one without is matched by name, and the first hit wins. A
    // name match lends pictures but leaves the card's spaceId empty, so the card still cannot be
    // entered.
    const auto spaceOf = [&](const discovery::Card &card) -> std::optional<StoatServer> {
        for (const StoatServer &space : derived.servers().values()) {
            if (!space.discoverable())
                continue;
            if (card.spaceId.isEmpty() ? space.name() == card.name : space.id() == card.spaceId)
                return space;
        }
        return std::nullopt;
    };
    const auto spaceIcon = [&](const std::optional<StoatServer> &space) {
        return space && space->iconId() ? config.fileUrl(QStringLiteral("icons"), *space->iconId())
                                        : QString();
    };
    const auto spaceBanner = [&](const std::optional<StoatServer> &space) {
        return space && space->bannerId()
            ? config.fileUrl(QStringLiteral("banners"), *space->bannerId())
            : QString();
    };

    // Row cards: their own cover, else the space's banner; their icon, else
    // the space's icon.
    const auto rowEntries = [&](const QString &slot) {
        QList<DiscoveryCardModel::Entry> entries;
        for (const discovery::Card &card : discovery::configuredCards(cards, slot)) {
            const auto space = spaceOf(card);
            entries.append({ card, card.image.isEmpty() ? spaceBanner(space) : card.image,
                             card.icon.isEmpty() ? spaceIcon(space) : card.icon });
        }
        return entries;
    };
    m_official.setEntries(rowEntries(QStringLiteral("official")));
    m_popularRow.setEntries(rowEntries(QStringLiteral("popular")));

    // List rows: the card's image (a creator's avatar first), else the
    // space's icon.
    const auto listEntries = [&](const QString &slot) {
        QList<DiscoveryCardModel::Entry> entries;
        for (const discovery::Card &card : discovery::configuredCards(cards, slot)) {
            // creatorAvatar is a file id and needs a URL built for it, while image is used as it
            // stands. The space's icon is looked up only when both are missing.
            QString picture = card.creatorAvatar.isEmpty()
                ? card.image
                : config.fileUrl(QStringLiteral("avatars"), card.creatorAvatar);
            if (picture.isEmpty())
                picture = spaceIcon(spaceOf(card));
            // List rows have no cover; their one picture goes into the icon field.
            entries.append({ card, QString(), picture });
        }
        return entries;
    };
    QList<DiscoveryCardModel::Entry> creators = listEntries(QStringLiteral("ecosystem"));
    // The section's cover, else the first creator's space banner.
    m_creatorsCover = discovery::cardValue(cards, QStringLiteral("ecosystem-cover"), "image")
                          .value_or(QString());
    if (m_creatorsCover.isEmpty() && !creators.isEmpty())
        m_creatorsCover = spaceBanner(spaceOf(creators.constFirst().card));
    // The move gives the list away, so the cover above has to be taken from the first creator
    // before this.
    m_creators.setEntries(std::move(creators));
    m_other.setEntries(listEntries(QStringLiteral("other")));
    // Emitted last, so that a handler sees the four models and the creators' cover already
    // updated.
    Q_EMIT cardsChanged();
}

void CommunityDiscoveryState::openOfficialSpace()
{
    openSpace(QString(settings::officialSpaceId));
}

void CommunityDiscoveryState::setJoining(bool joining)
{
    m_joining = joining;
    Q_EMIT joiningChanged();
}

// Requests are ignored while a join is running. The id ends up as a segment of the join route, so
// an empty one or one with other characters than letters and digits is refused here.
void CommunityDiscoveryState::openSpace(const QString &spaceId)
{
    if (!m_session || m_joining || !discovery::isJoinTarget(spaceId))
        return;
    // Set before the coroutine starts, so a second press during the request is turned away by the
    // check above.
    setJoining(true);
    join(this, spaceId);
}

// Joins the space if the user is not yet a member, then selects it. A member skips both requests
// and goes straight to the selection.
QCoro::Task<void> CommunityDiscoveryState::join(QPointer<CommunityDiscoveryState> self,
                                                QString spaceId)
{
    AppState *session = self->m_session;
    try {
        if (!session->derived()->servers().contains(spaceId)) {
            QString target = spaceId;
            // On the default host a featured space may be joined by an invite code in place of its
            // id. For an id without a code, value() gives an empty string, which isJoinTarget()
            // refuses, so the id stays the target.
            if (session->instanceConfig().host() == settings::defaultHost()) {
                const QString code = settings::featuredInviteCodes().value(spaceId);
                if (discovery::isJoinTarget(code))
                    target = code;
            }
            co_await session->stoatClient()->joinServer(target);
            // The page may be destroyed during either wait; self is checked after each, before the
            // task goes on.
            if (!self)
                co_return;
            co_await session->auth()->refreshReady();
            if (!self)
                co_return;
        }
        // Membership is looked up again, since a join the server accepted may not have reached the
        // local list even after refreshReady(). Selecting a space that is not in the list is
        // avoided by showing a notice.
        if (!session->derived()->servers().contains(spaceId)) {
            Q_EMIT self->notice(QStringLiteral("已提交加入请求，但空间列表尚未同步，请重试"));
        } else {
            // The channel is cleared before the space changes, so a channel of the previous space
            // is not left selected beside the new one.
            session->derived()->setSelectedChannelId(std::nullopt);
            session->derived()->setSelectedServerId(spaceId);
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            Q_EMIT self->notice(discovery::joinFailureText(error));
    }
    // Success, a list that is not synced yet and a failure all come through here; without this
    // reset openSpace() would ignore every later request.
    if (self)
        self->setJoining(false);
}

} // namespace zuvo
