#pragma once

#include "core/storage/platform_secure_store.h"

#include <QHash>

namespace zuvo {

// A platform store that keeps its values in this object: what tests and
// tools use in place of the real one.
class MemorySecureStore : public PlatformSecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const auto it = m_values.constFind(key);
        co_return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    QCoro::Task<void> write(QString key, std::optional<QString> value) override
    {
        if (value)
            m_values.insert(key, *value);
        else
            m_values.remove(key);
        co_return;
    }

    const QHash<QString, QString> &values() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

} // namespace zuvo
