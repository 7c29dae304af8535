#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class InstanceConfig;
class StoatMessage;

enum class ZuvoShareKind { message, invitation, application };

// What the application shares: a kind, a title, a summary (possibly empty,
// lines separated by "\n") and an absolute link. Views hold it as a value
// and hand it to ZuvoShare.show.
class ZuvoShareData
{
    Q_GADGET
    QML_VALUE_TYPE(zuvoShareData)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString summary READ summary CONSTANT)
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    ZuvoShareData() = default; // for QVariant; an empty application share
    ZuvoShareData(ZuvoShareKind kind, QString title, QString summary, QString link);

    // A chat message by authorName ("用户" when the author is unknown):
    // its trimmed text and one "[kind] file name" line per attachment.
    static ZuvoShareData message(const QString &authorName, const InstanceConfig &config,
                                 const StoatMessage &message);
    // The link is kept exactly as given.
    static ZuvoShareData invitation(const QString &spaceName, const QString &invitationUrl);
    static ZuvoShareData application(const InstanceConfig &config);

    ZuvoShareKind kind() const { return m_kind; }
    const QString &title() const { return m_title; }
    const QString &summary() const { return m_summary; }
    const QString &link() const { return m_link; }

    // Title, summary and link on three lines: what is copied or handed on.
    QString text() const;

private:
    ZuvoShareKind m_kind = ZuvoShareKind::application;
    QString m_title;
    QString m_summary;
    QString m_link;
};

} // namespace zuvo
