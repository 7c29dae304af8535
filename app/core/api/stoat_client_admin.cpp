// Reads of the public admin API on the instance's "admin." sibling host:
// voice-room head counts, space header links and discovery cards. None of
// them carries the session, and none of them fails its caller for a network
// or server failure.
#include "core/api/header_link_cache.h"
#include "core/api/stoat_client.h"
#include "core/api/zuvo_answers.h"
#include "core/models/json_reader.h"

#include <boost/json.hpp>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace zuvo {

namespace {

// Fresh clients of the admin reads: connect 8 s, receive 8 s.
constexpr HttpTimeouts adminReadTimeouts { 8s, 0ms, 8s };

const QLatin1String discoveryImagePrefix("/api/v1/public/discovery/images/");

QString headerLinkPath(const QString &spaceId)
{
    return u"/public/spaces/"_s + pathSegment(spaceId) + u"/header-link"_s;
}

// The trimmed "header_link" of a space (empty when it has none), or none
// when the read fails in any way.
QCoro::Task<std::optional<QString>> readHeaderLink(std::unique_ptr<HttpClient> client, QString url)
{
    if (!client)
        co_return std::nullopt;
    try {
        const HttpResponse response = co_await client->get(url);
        const boost::json::object &answer = answers::object(response.data);
        const std::optional<QString> link = json::strictText(answer, "header_link");
        co_return link.value_or(QString()).trimmed();
    } catch (...) {
        co_return std::nullopt;
    }
}

// A card's image path made absolute on the admin host. The result must stay
// on that host, whatever the path holds.
QString absoluteImageAddress(const QUrl &adminBase, const QString &path)
{
    const QUrl reference(path, QUrl::TolerantMode);
    if (!reference.isValid() || !reference.isRelative() || !reference.authority().isEmpty())
        throw JsonTypeError("discovery card image: not a path on the admin host");
    const QUrl address = adminBase.resolved(reference);
    if (address.scheme() != adminBase.scheme() || address.authority() != adminBase.authority())
        throw JsonTypeError("discovery card image: not a path on the admin host");
    return address.toString(QUrl::FullyEncoded);
}

void makeImagesAbsolute(boost::json::object &cards, const QUrl &adminBase)
{
    for (auto &entry : cards) {
        boost::json::object *card = entry.value().if_object();
        if (!card)
            continue;
        for (const char *key : { "image", "icon" }) {
            boost::json::value *value = card->if_contains(key);
            if (!value || !value->is_string())
                continue;
            const QString text = json::toQString(value->get_string());
            if (text.startsWith(discoveryImagePrefix))
                *value = json::toJsonString(absoluteImageAddress(adminBase, text));
        }
    }
}

} // namespace

QCoro::Task<VoiceRoomCounts> StoatClient::fetchVoiceRoomCounts()
{
    // On the main connection, but without the session header.
    HttpResponse response;
    try {
        response = co_await http().get(answers::adminUrl(config(), u"/public/voice/rooms"_s));
    } catch (...) {
        co_return VoiceRoomCounts {};
    }
    const boost::json::object *answer = response.data.if_object();
    const boost::json::value *rooms = answer ? answer->if_contains("rooms") : nullptr;
    if (!rooms || !rooms->is_object())
        co_return VoiceRoomCounts {};
    VoiceRoomCounts counts;
    for (const auto &room : rooms->get_object()) {
        const QString channelId
            = QString::fromUtf8(room.key().data(), qsizetype(room.key().size()));
        if (room.value().is_null()) {
            counts.insert(channelId, 0);
            continue;
        }
        const std::optional<qint64> count = json::truncatedInteger(room.value());
        if (!count)
            co_return VoiceRoomCounts {}; // one unreadable count spoils the whole answer
        counts.insert(channelId, *count);
    }
    co_return counts;
}

HeaderLinkCache &StoatClient::headerLinkCache()
{
    // A child, so that the cache lives and goes with its client.
    if (!m_headerLinks)
        m_headerLinks = new HeaderLinkCache(this);
    return *m_headerLinks;
}

QCoro::Task<std::optional<QString>> StoatClient::fetchHeaderLink(QString spaceId)
{
    const QString url = answers::adminUrl(config(), headerLinkPath(spaceId));
    // Called, if at all, before the cache first waits, while the client is there.
    HeaderLinkCache::Read read = [self = QPointer<StoatClient>(this), url] {
        return readHeaderLink(self ? self->freshClient(adminReadTimeouts) : nullptr, url);
    };
    co_return co_await headerLinkCache().get(std::move(spaceId), std::move(read));
}

QCoro::Task<std::optional<QString>> StoatClient::getDiscoveryImage(QString spaceId)
{
    std::unique_ptr<HttpClient> client = freshClient(adminReadTimeouts);
    std::optional<QString> image;
    try {
        const HttpResponse response
            = co_await client->get(answers::adminUrl(config(), headerLinkPath(spaceId)));
        image = json::strictText(answers::object(response.data), "discovery_image");
    } catch (...) {
        co_return std::nullopt;
    }
    if (!image)
        co_return std::nullopt;
    const QUrl address(*image, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0
        || address.host().isEmpty()) {
        co_return std::nullopt;
    }
    co_return image;
}

QCoro::Task<boost::json::object> StoatClient::getDiscoveryCards()
{
    const QUrl adminBase(config().adminApiBase());
    std::unique_ptr<HttpClient> client = freshClient(adminReadTimeouts);
    boost::json::object cards;
    try {
        const HttpResponse response
            = co_await client->get(answers::adminUrl(config(), u"/public/discovery/cards"_s));
        cards = answers::objectOrEmpty(response.data);
    } catch (const HttpError &) {
        co_return boost::json::object {};
    } catch (const JsonTypeError &) {
        co_return boost::json::object {}; // an answer of another shape counts as a failed request
    }
    client.reset(); // closed before the addresses are rewritten, which may fail
    makeImagesAbsolute(cards, adminBase);
    co_return cards;
}

} // namespace zuvo
