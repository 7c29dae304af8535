#pragma once

#include "state/app_state.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// The card under a message for the first web address in it, from the
// session's link previews: nothing while loading, on failure or without a
// preview. Every text is the preview's own, shown as plain text.
class LinkPreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    // The address matched in the message; empty for none.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged REQUIRED)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasSiteName READ hasSiteName NOTIFY changed)
    Q_PROPERTY(QString siteName READ siteName NOTIFY changed)
    Q_PROPERTY(bool hasTitle READ hasTitle NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    // Invalid when the preview names none: the view uses its primary colour.
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    // What a tap opens: the preview's own address when it is a web page,
    // else the matched one.
    Q_PROPERTY(QUrl target READ target NOTIFY changed)

public:
    explicit LinkPreview(QObject *parent = nullptr);

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    const QString &url() const { return m_url; }
    void setUrl(const QString &url);

    bool shown() const { return m_embed.has_value(); }
    bool hasSiteName() const { return m_siteName.has_value(); }
    QString siteName() const { return m_siteName.value_or(QString()); }
    bool hasTitle() const { return m_title.has_value(); }
    QString title() const { return m_title.value_or(QString()); }
    QString description() const { return m_description.value_or(QString()); }
    QColor accent() const { return m_accent; }
    QString imageUrl() const { return m_imageUrl; }
    QUrl target() const;

    // Only web pages are opened from a preview: a server could otherwise
    // hand any scheme to the system.
    static bool isWebPage(const QUrl &url);

signals:
    void sessionChanged();
    void urlChanged();
    void changed();

private:
    void watch();
    void read();

    QPointer<AppState> m_session;
    QString m_url;
    QPointer<EmbedEntry> m_entry;
    QMetaObject::Connection m_entryConnection;
    std::optional<boost::json::object> m_embed;
    std::optional<QString> m_siteName;
    std::optional<QString> m_title;
    std::optional<QString> m_description;
    std::optional<QString> m_pageUrl;
    QColor m_accent;
    QString m_imageUrl;
};

} // namespace zuvo
