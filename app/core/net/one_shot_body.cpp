#include "core/net/one_shot_body.h"

#include <cstring>

namespace zuvo {

OneShotBody::OneShotBody(QByteArray bytes, QObject *parent)
    : QIODevice(parent), m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly);
}

OneShotBody::OneShotBody(QIODevice *source, QObject *parent)
    : QIODevice(parent), m_source(source), m_hasSource(true)
{
    open(QIODevice::ReadOnly);
}

qint64 OneShotBody::size() const
{
    if (!m_hasSource)
        return m_bytes.size();
    return m_source ? m_source->size() : 0;
}

// Only moving forward to where reading already is can succeed; Qt asks for
// the current position when it starts.
bool OneShotBody::seek(qint64 pos)
{
    if (pos != this->pos())
        return false;
    return QIODevice::seek(pos);
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    if (m_hasSource)
        return m_source ? m_source->read(data, maxSize) : -1;
    const qint64 at = pos();
    const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - at);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_bytes.constData() + at, size_t(count));
    return count;
}

} // namespace zuvo
