#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>

namespace zuvo {

class StoatClient;

// The link preview of one page address: loading until the answer is there,
// then the preview object or none, for the life of the process.
class EmbedEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by EmbedProvider")
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasEmbed READ hasEmbed NOTIFY changed)

public:
    EmbedEntry(QString url, QObject *parent) : QObject(parent), m_url(std::move(url)) { }

    const QString &url() const { return m_url; }
    bool loading() const { return m_loading; }
    bool hasEmbed() const { return m_embed.has_value(); }
    const std::optional<boost::json::object> &embed() const { return m_embed; }

signals:
    void changed();

private:
    friend class EmbedProvider;
    void finish(std::optional<boost::json::object> embed);

    const QString m_url;
    bool m_loading = true;
    std::optional<boost::json::object> m_embed;
};

// embedProvider: link previews by page address. The first request for an
// address fetches it; the result, a failure included (none), is kept and
// never asked for again.
class EmbedProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")

public:
    // Previews come from the client's link-preview service.
    explicit EmbedProvider(StoatClient &client, QObject *parent = nullptr);

    Q_INVOKABLE zuvo::EmbedEntry *embed(const QString &url);

private:
    static QCoro::Task<void> fetchTask(QPointer<EmbedEntry> entry,
                                       QCoro::Task<std::optional<boost::json::object>> fetch);

    StoatClient &m_client;
    QHash<QString, EmbedEntry *> m_entries;
};

} // namespace zuvo
