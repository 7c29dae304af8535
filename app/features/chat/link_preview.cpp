/*
 * Follows one link preview entry and copies its JSON fields into the card's properties. A new
 * session or address makes watch swap the entry it listens to; watch and each change of the entry
 * then run read, which refreshes all fields together and emits one signal for them.
 */
#include "features/chat/link_preview.h"

#include "core/models/json_reader.h"
#include "features/chat/parse_color.h"

namespace zuvo {

LinkPreview::LinkPreview(QObject *parent) : QObject(parent) { }

void LinkPreview::setSession(AppState *session)
{
    if (session == m_session)
        return;
    m_session = session;
    emit sessionChanged();
    watch();
}

void LinkPreview::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    watch();
}

void LinkPreview::watch()
{
    // Without this, the entry of the former address would keep triggering read.
    disconnect(m_entryConnection);
    m_entry = m_session && !m_url.isEmpty() ? m_session->embeds()->embed(m_url) : nullptr;
    if (m_entry)
        m_entryConnection = connect(m_entry, &EmbedEntry::changed, this, &LinkPreview::read);
    // Read at once: the entry may already be loaded, and with no entry the old card must be
    // cleared.
    read();
}

void LinkPreview::read()
{
    m_embed = m_entry && !m_entry->loading() ? m_entry->embed() : std::nullopt;
    const boost::json::object empty;
    // The empty object stands in when there is no preview, so the fields below don't keep values
    // from the last one.
    const boost::json::object &embed = m_embed ? *m_embed : empty;
    m_siteName = json::convertedText(embed, "site_name");
    m_title = json::convertedText(embed, "title");
    m_description = json::convertedText(embed, "description");
    m_pageUrl = json::convertedText(embed, "url");
    m_accent = parseColor(json::convertedText(embed, "colour")).value_or(QColor());
    const boost::json::value *image = embed.if_contains("image");
    m_imageUrl = image && image->is_object()
        ? json::convertedText(image->get_object(), "url").value_or(QString())
        : QString();
    emit changed();
}

bool LinkPreview::isWebPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QUrl LinkPreview::target() const
{
    const QUrl own(m_pageUrl.value_or(QString()));
    // A relative address such as "/a" has no scheme or host, so the matched address is opened
    // instead.
    return isWebPage(own) ? own : QUrl(m_url);
}

} // namespace zuvo
