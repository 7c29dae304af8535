#include "state/spaces/category_writer.h"

#include "core/api/stoat_client.h"

#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace zuvo {

CategoryWriter::CategoryWriter(StoatClient &client, Inputs inputs, QObject *parent)
    : QObject(parent), m_client(client), m_inputs(std::move(inputs))
{ }

bool CategoryWriter::sameCategories(const Categories &a, const Categories &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id() != b[i].id() || a[i].title() != b[i].title()
            || a[i].channelIds() != b[i].channelIds())
            return false;
    }
    return true;
}

QCoro::Task<void> CategoryWriter::save(QString spaceId, Transform transform)
{
    if (m_writing.contains(spaceId)) {
        // Named: GCC 12 mishandles a braced temporary in co_await.
        Turn turn { this, spaceId };
        co_await turn; // the turn is handed over, still marked
    } else {
        m_writing.insert(spaceId);
    }
    QPointer<CategoryWriter> self(this);
    std::exception_ptr error;
    try {
        QCoro::Task<void> writing = write(spaceId, transform);
        co_await std::move(writing);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        if (error)
            m_lastWrites.remove(spaceId);
        release(spaceId);
    }
    if (error)
        std::rethrow_exception(error);
}

void CategoryWriter::release(const QString &spaceId)
{
    QList<std::coroutine_handle<>> &waiting = m_waiting[spaceId];
    if (waiting.isEmpty()) {
        m_waiting.remove(spaceId);
        m_writing.remove(spaceId);
        return;
    }
    const std::coroutine_handle<> next = waiting.takeFirst();
    QTimer::singleShot(0, this, [next] { next.resume(); });
}

QCoro::Task<void> CategoryWriter::write(QString spaceId, Transform transform)
{
    const std::optional<Categories> snapshot = m_inputs.current(spaceId);
    if (!snapshot)
        throw std::runtime_error("space not in the snapshot");
    // A reload that has not caught up yet still shows what the last write
    // replaced; that write is newer.
    Categories base = *snapshot;
    if (const auto last = m_lastWrites.constFind(spaceId);
        last != m_lastWrites.cend() && sameCategories(last->before, base))
        base = last->sent;
    const Categories next = transform(base);
    QPointer<CategoryWriter> self(this);
    co_await m_client.editServerCategories(spaceId, next);
    if (!self)
        co_return;
    m_lastWrites.insert(spaceId, { *snapshot, next });
    co_await m_inputs.refresh();
    if (self && m_lastWrites.contains(spaceId)) {
        if (const std::optional<Categories> now = m_inputs.current(spaceId);
            now && sameCategories(*now, next))
            m_lastWrites.remove(spaceId); // the snapshot has it now
    }
}

} // namespace zuvo
