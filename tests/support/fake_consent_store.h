/*
 * Keeps consent values in a hash and lets a test make reads or writes throw.
 */
#pragma once

#include "core/compliance/compliance_service.h"

#include <QHash>
#include <stdexcept>

namespace zuvo::testing {

// An in-memory store for the consent flag that can be told to fail.
class FakeConsentStore final : public ConsentStore
{
public:
    QHash<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    int writes = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Thrown inside the coroutine, so it surfaces when the task is awaited, not at the call.
        if (failReads)
            throw std::runtime_error("read failed");
        const auto it = values.constFind(key);
        co_return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    QCoro::Task<void> write(QString key, QString value) override
    {
        // A failed write changes neither the values nor the count.
        if (failWrites)
            throw std::runtime_error("write failed");
        ++writes;
        values.insert(key, value);
        co_return;
    }
};

} // namespace zuvo::testing
