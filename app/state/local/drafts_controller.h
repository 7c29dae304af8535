#pragma once

#include "core/storage/safe_storage.h"
#include "state/keyed_objects.h"
#include "state/local/restore_gate.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// One channel's unsent composer text, for views that show it.
class ChannelDraft : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by DraftsController")
    Q_PROPERTY(QString channelId READ channelId CONSTANT)
    // The empty text when there is none.
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit ChannelDraft(QString channelId) : m_channelId(std::move(channelId)) { }

    const QString &channelId() const { return m_channelId; }
    const QString &text() const { return m_text; }

Q_SIGNALS:
    void changed();

private:
    friend class DraftsController;
    void assign(QString text);

    const QString m_channelId;
    QString m_text;
};

// The unsent text of each channel's composer (`draftsProvider`), kept across
// restarts under "channel_drafts" as a JSON object channel id → text.
class DraftsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the application state")

public:
    // Starts restoring the stored drafts at once; changes made before the
    // restore ends wait for it.
    explicit DraftsController(SafeStorage storage, QObject *parent = nullptr);

    const QMap<QString, QString> &drafts() const { return m_drafts; }
    // The channel's draft, or the empty text.
    QString draft(const QString &channelId) const { return m_drafts.value(channelId); }
    // The channel's draft as views bind to it.
    Q_INVOKABLE zuvo::ChannelDraft *forChannel(const QString &channelId);
    bool isRestored() const { return m_restore.isOpen(); }

    // A text that is blank once trimmed removes the channel's draft; any
    // other text is stored as it is, untrimmed. Publishes and writes even when
    // nothing changed. False when the write failed (the published map stays).
    QCoro::Task<bool> setDraft(QString channelId, QString text);
    // Removes the channel's draft; nothing, and no write, when it has none.
    QCoro::Task<bool> clear(QString channelId);

    // The same, started from a screen without waiting; a failure goes to
    // the debug log.
    Q_INVOKABLE void saveDraft(const QString &channelId, const QString &text);
    Q_INVOKABLE void clearDraft(const QString &channelId);

Q_SIGNALS:
    void stateChanged();
    void restored();

private:
    QCoro::Task<void> restore();
    void publish(QMap<QString, QString> drafts);
    QCoro::Task<bool> persist();

    SafeStorage m_storage;
    RestoreGate m_restore;
    QMap<QString, QString> m_drafts;
    KeyedObjects<ChannelDraft> m_entries;
};

} // namespace zuvo
