/*
 * Hands out one preview object per address and fills it in once its fetch ends: embed() stores a
 * loading entry and starts a task, whose result reaches views through finish().
 */
#include "state/derived/embed_provider.h"

#include "core/api/stoat_client.h"
#include "state/fire_and_forget.h"

namespace zuvo {

void EmbedEntry::finish(std::optional<boost::json::object> embed)
{
    m_loading = false;
    m_embed = std::move(embed);
    emit changed();
}

EmbedProvider::EmbedProvider(StoatClient &client, QObject *parent)
    : QObject(parent), m_client(client)
{ }

EmbedEntry *EmbedProvider::embed(const QString &url)
{
    EmbedEntry *&entry = m_entries[url];
    if (entry)
        return entry;
    entry = new EmbedEntry(url, this);
    fireAndForget(fetchTask(QPointer<EmbedEntry>(entry), m_client.fetchEmbed(url)));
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
    // The provider owns the entry and may be destroyed while the fetch is pending; the guarded
    // pointer is then null and the result is dropped.
    if (entry)
        entry->finish(std::move(embed));
}

} // namespace zuvo
