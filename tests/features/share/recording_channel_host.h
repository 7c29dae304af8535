#pragma once

#include "core/async/one_shot.h"
#include "core/channels/method_channel.h"

#include <QHash>
#include <QList>

namespace zuvo::testing {

// The native half of the method channels as a test scripts it: records
// every call and answers from a table keyed "channel method"; a call
// without an answer fails as a channel without handler, and held calls
// never answer.
class RecordingChannelHost : public MethodChannelHost
{
public:
    struct Call
    {
        QString channel;
        QString method;
        MethodArguments arguments;

        QStringList argumentNames() const
        {
            QStringList names;
            for (const auto &argument : arguments)
                names.append(argument.first);
            return names;
        }
        QVariant argument(const QString &name) const
        {
            for (const auto &argument : arguments) {
                if (argument.first == name)
                    return argument.second;
            }
            return {};
        }
    };

    QList<Call> calls;
    QHash<QString, QVariant> answers;
    QHash<QString, QString> platformErrors;
    bool holdAnswers = false;

    void answer(const QString &channel, const QString &method, const QVariant &value)
    {
        answers.insert(channel + u' ' + method, value);
    }

    QCoro::Task<QVariant> invoke(QString channel, QString method,
                                 MethodArguments arguments) override
    {
        calls.append({ channel, method, arguments });
        const QString key = channel + u' ' + method;
        if (holdAnswers)
            co_return co_await m_never;
        if (platformErrors.contains(key))
            throw PlatformMethodError(platformErrors.value(key), QStringLiteral("bridge failed"));
        if (!answers.contains(key))
            throw MissingMethodHandlerError("no handler");
        co_return answers.value(key);
    }

private:
    OneShot<QVariant> m_never;
};

} // namespace zuvo::testing
