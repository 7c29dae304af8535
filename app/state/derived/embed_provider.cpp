#include "state/derived/embed_provider.h"

#include "state/fire_and_forget.h"

namespace zuvo {

void EmbedEntry::finish(std::optional<boost::json::object> embed)
{
    m_loading = false;
    m_embed = std::move(embed);
    emit changed();
}

EmbedProvider::EmbedProvider(QObject *parent) : QObject(parent) { }

EmbedEntry *EmbedProvider::embed(const QString &url)
{
    EmbedEntry *&entry = m_entries[url];
    if (entry)
        return entry;
    entry = new EmbedEntry(url, this);
    if (m_fetch)
        fireAndForget(fetchTask(QPointer<EmbedEntry>(entry), m_fetch(url)));
    else
        entry->finish(std::nullopt);
    return entry;
}

QCoro::Task<void> EmbedProvider::fetchTask(QPointer<EmbedEntry> entry,
                                           QCoro::Task<std::optional<boost::json::object>> fetch)
{
    std::optional<boost::json::object> embed;
    try {
        embed = co_await std::move(fetch);
    } catch (...) {
        embed.reset(); // a preview never ends in an error
    }
    if (entry)
        entry->finish(std::move(embed));
}

} // namespace zuvo
