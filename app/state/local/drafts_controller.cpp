/*
 * Keeps the unsent texts in a map by channel id and mirrors the whole map to one stored JSON text.
 * Construction starts the restore, and edits wait at a gate until it has ended. An edit then
 * changes a copy of the map, publishes it and writes it out. Publishing also updates the
 * per-channel objects that views hold, so they follow the map.
 */
#include "state/local/drafts_controller.h"

#include "core/models/json_reader.h"
#include "state/fire_and_forget.h"
#include "state/local/stored_text.h"

#include <QPointer>
#include <boost/json.hpp>

namespace zuvo {

namespace {

// The stored drafts, or none when the text is not a JSON object.
std::optional<QMap<QString, QString>> decodeDrafts(const QString &text)
{
    const std::optional<boost::json::value> root = parseStoredJson(text);
    if (!root || !root->is_object())
        return std::nullopt;
    QMap<QString, QString> drafts;
    for (const auto &entry : root->get_object()) {
        drafts.insert(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())),
                      json::textOf(entry.value()));
    }
    return drafts;
}

QString encodeDrafts(const QMap<QString, QString> &drafts)
{
    boost::json::object object;
    for (auto it = drafts.cbegin(); it != drafts.cend(); ++it)
        object[it.key().toStdString()] = json::toJsonString(it.value());
    return QString::fromStdString(boost::json::serialize(object));
}

} // namespace

DraftsController::DraftsController(SafeStorage storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{
    // Has to come before restore(): a QCoro task runs at once up to its first suspension, so a
    // restore that never suspends opens the gate before returning, and closing it afterwards would
    // leave edits waiting for good.
    m_restore.close();
    restore();
}

QCoro::Task<void> DraftsController::restore()
{
    QPointer<DraftsController> self(this);
    const std::optional<QString> stored
        = co_await readStoredText(m_storage, storage_keys::channelDrafts);
    if (!self)
        co_return;
    if (stored && !stored->isEmpty()) {
        // Unreadable text stays stored until the next write replaces it.
        if (std::optional<QMap<QString, QString>> drafts = decodeDrafts(*stored))
            publish(std::move(*drafts));
    }
    // Opened after the publish, so that waiting edits build on the restored map and do not write
    // one without it. Text that is absent or does not decode opens the gate as well.
    m_restore.open();
    // Tested again because slots or edits resumed by the steps above may have deleted the
    // controller.
    if (self)
        Q_EMIT restored();
}

QCoro::Task<bool> DraftsController::setDraft(QString channelId, QString text)
{
    QPointer<DraftsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    // Copied only after the wait, so the copy holds the restored drafts and any edit published
    // meanwhile.
    QMap<QString, QString> drafts = m_drafts;
    if (text.trimmed().isEmpty())
        drafts.remove(channelId);
    else
        drafts.insert(channelId, text);
    publish(std::move(drafts));
    co_return co_await persist();
}

QCoro::Task<bool> DraftsController::clear(QString channelId)
{
    QPointer<DraftsController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    if (!m_drafts.contains(channelId))
        co_return true;
    QMap<QString, QString> drafts = m_drafts;
    drafts.remove(channelId);
    publish(std::move(drafts));
    co_return co_await persist();
}

void DraftsController::publish(QMap<QString, QString> drafts)
{
    // The map is replaced first, since slots of stateChanged() and the loop below read it through
    // draft().
    m_drafts = std::move(drafts);
    Q_EMIT stateChanged();
    m_entries.forEach(
        [this](const QString &channelId, ChannelDraft *entry) { entry->assign(draft(channelId)); });
}

QCoro::Task<bool> DraftsController::persist()
{
    // Writes all drafts, as the single stored text has no part that could be replaced alone.
    return writeStoredText(m_storage, storage_keys::channelDrafts, encodeDrafts(m_drafts));
}

ChannelDraft *DraftsController::forChannel(const QString &channelId)
{
    // The lambda runs only when no object is held for the channel. It fills the text before the
    // object is handed out, so a binding's first read is already right.
    return m_entries.obtain(channelId, [&] {
        auto *entry = new ChannelDraft(channelId);
        entry->assign(draft(channelId));
        return entry;
    });
}

void DraftsController::saveDraft(const QString &channelId, const QString &text)
{
    // setDraft() takes its arguments by value, so they outlast the caller's references while the
    // task waits.
    fireAndForget(setDraft(channelId, text), QStringLiteral("draft not saved: "));
}

void DraftsController::clearDraft(const QString &channelId)
{
    fireAndForget(clear(channelId), QStringLiteral("draft not cleared: "));
}

void ChannelDraft::assign(QString text)
{
    // publish() calls this for every object held, though an edit touches one channel; the test
    // keeps the others from signalling.
    if (text == m_text)
        return;
    m_text = std::move(text);
    Q_EMIT changed();
}

} // namespace zuvo
