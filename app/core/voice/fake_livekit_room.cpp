/*
 * Imitates a room by logging operations through record(), which throws for names in the failing
 * set after logging them. Only connectTo() can really wait: it announces itself, pauses while the
 * room is held, and is logged once releaseConnect() lets it go.
 */
#include "core/voice/fake_livekit_room.h"

#include "core/voice/voice_engine_error.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace zuvo {

namespace {
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

void FakeLiveKitRoom::record(const QString &name, const QStringList &arguments)
{
    calls.append(arguments.isEmpty() ? name : name + u':' + arguments.join(u','));
    if (journal)
        journal->append(calls.last());
    if (failing.contains(name))
        throw VoiceEngineError(name.toStdString() + " failed");
}

void FakeLiveKitRoom::releaseConnect()
{
    // Cleared before the signal, so a connect started by one of its listeners does not wait again.
    holdConnect = false;
    emit connectReleased();
}

QCoro::Task<void> FakeLiveKitRoom::connectTo(QString url, QString token)
{
    QPointer<FakeLiveKitRoom> self(this);
    emit connectRequested();
    // Read after connectRequested, so a listener can still set the hold or even delete the room.
    if (self && holdConnect)
        co_await qCoro(this, &FakeLiveKitRoom::connectReleased);
    // A held connect is missing from the calls until its release, and whether it fails is decided
    // only then.
    if (self)
        record(QStringLiteral("connectTo"), { url, token });
}

QCoro::Task<void> FakeLiveKitRoom::setMicrophoneEnabled(bool enabled)
{
    record(QStringLiteral("setMicrophoneEnabled"), { flag(enabled) });
    co_return;
}

QCoro::Task<void> FakeLiveKitRoom::setPlaybackEnabled(bool enabled)
{
    record(QStringLiteral("setPlaybackEnabled"), { flag(enabled) });
    co_return;
}

QCoro::Task<void> FakeLiveKitRoom::publishData(QByteArray data, bool reliable, QString topic)
{
    record(QStringLiteral("publishData"),
           { reliable ? QStringLiteral("reliable") : QStringLiteral("lossy"), topic });
    // Reached only if record() did not throw, so a failed publish leaves no payload.
    published.append(data);
    co_return;
}

QCoro::Task<void> FakeLiveKitRoom::disconnectRoom()
{
    record(QStringLiteral("disconnectRoom"));
    co_return;
}

QCoro::Task<void> FakeLiveKitRoom::dispose()
{
    record(QStringLiteral("dispose"));
    co_return;
}

} // namespace zuvo
