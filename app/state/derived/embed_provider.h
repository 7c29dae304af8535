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
// address fetches it on the client current at that moment; the result, a
// failure included (none), is kept and never asked for again.
class EmbedProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")

public:
    // StoatClient.fetchEmbed: none for a failed or unusable preview.
    using Fetch = std::function<QCoro::Task<std::optional<boost::json::object>>(QString url)>;

    explicit EmbedProvider(QObject *parent = nullptr);

    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }

    Q_INVOKABLE zuvo::EmbedEntry *embed(const QString &url);

private:
    static QCoro::Task<void> fetchTask(QPointer<EmbedEntry> entry,
                                       QCoro::Task<std::optional<boost::json::object>> fetch);

    Fetch m_fetch;
    QHash<QString, EmbedEntry *> m_entries;
};

} // namespace zuvo
