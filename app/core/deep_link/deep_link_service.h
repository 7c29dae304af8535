#pragma once

#include "core/deep_link/deep_intent.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zuvo {

// The one source of app links: the link the application was started with
// and the links that reach it while it runs. The root view and the
// notification shell both read the launch link and listen to the stream.
class DeepLinkService : public QObject
{
    Q_OBJECT

public:
    explicit DeepLinkService(QObject *parent = nullptr);

    // The process-wide service, made at first use.
    static DeepLinkService *instance();

    // The first command-line argument that is a "zuvo:" or "https:" address;
    // the arguments come after the program path.
    static std::optional<QUrl> linkFromArguments(const QStringList &arguments);

    void setInitialLink(const std::optional<QUrl> &link) { m_initialLink = link; }
    std::optional<QUrl> initialLink() const { return m_initialLink; }

    // Hands a link received while running to every listener.
    void deliver(const QUrl &link) { Q_EMIT linkReceived(link); }

    // The link as an intent for the official web host in effect; none for
    // a link of no kind.
    static std::optional<DeepIntent> parse(const QString &text);

Q_SIGNALS:
    void linkReceived(const QUrl &link);

private:
    std::optional<QUrl> m_initialLink;
};

} // namespace zuvo
