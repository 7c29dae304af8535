#include "state/spaces/category_writer.h"

#include "state/fire_and_forget.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <stdexcept>

namespace zuvo {

CategoryWriter::CategoryWriter(Inputs inputs, QObject *parent)
    : QObject(parent), m_inputs(std::move(inputs))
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
    const quint64 ticket = ++m_nextTicket;
    m_queues[spaceId].append({ ticket, std::move(transform) });
    if (!m_draining.contains(spaceId))
        fireAndForget(drain(spaceId)); // runs until the space's queue is empty
    QPointer<CategoryWriter> self(this);
    while (self && !m_results.contains(ticket))
        co_await qCoro(this, &CategoryWriter::written);
    if (!self)
        co_return;
    if (const std::exception_ptr error = m_results.take(ticket))
        std::rethrow_exception(error);
}

QCoro::Task<void> CategoryWriter::drain(QString spaceId)
{
    m_draining.insert(spaceId);
    QPointer<CategoryWriter> self(this);
    while (self && !m_queues.value(spaceId).isEmpty()) {
        Job job = m_queues[spaceId].takeFirst();
        std::exception_ptr error;
        try {
            co_await write(spaceId, std::move(job.transform));
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        if (error)
            m_lastWrites.remove(spaceId);
        m_results.insert(job.ticket, error);
        emit written(job.ticket);
    }
    if (self) {
        m_draining.remove(spaceId);
        m_queues.remove(spaceId);
    }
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
    co_await m_inputs.send(spaceId, next);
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
