/*
 * Plays the phone's part in signing in, so that one person at a desktop client can try each way
 * in. Creating a QR ticket starts a clock and makes the server log in to itself over HTTPS as the
 * phone; status polls then work out the ticket's state from its age and from whether that login
 * has delivered a session. The tickets, sessions and last printed states live in one shared state
 * object that the route handlers and the login callback keep alive. No timer runs: a ticket
 * changes state only when somebody asks.
 */
#include "standin_demo_signin.h"

#include "core/net/certificate_pin.h"
#include "standin_demo.h"
#include "standin_server.h"

#include <QElapsedTimer>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>
#include <memory>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

constexpr int qrLifetimeSeconds = 300;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// All three tables are keyed by ticket. Handing over the session clears the ticket from each of
// them, while a ticket that merely expires keeps its entries.
struct DemoSignInState
{
    DemoSignInOptions options;
    QHash<QString, QElapsedTimer> tickets; // ticket -> time since creation
    QHash<QString, QString> toldStatus; // ticket -> the status last printed
    // What the demo phone hands over on confirming a ticket: a session of its
    // own for each, as a real server issues one per sign-in, so that signing
    // out of one leaves the next ticket's valid.
    QHash<QString, json::object> phoneSessions; // by ticket
};

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Output to a pipe or file is buffered in blocks; without the flush a code or ticket could
    // show up long after it was needed.
    std::fflush(stdout);
}

// The demo account's phone signs in for a ticket, like any client, so that
// the confirmed ticket can hand over a session the server knows.
void signInThePhone(StandinServer &server, std::shared_ptr<DemoSignInState> state, QString ticket)
{
    // A manager for this one request. As a child of the server it goes away with it if no answer
    // comes; otherwise the finished handler deletes it.
    auto *network = new QNetworkAccessManager(&server);
    QNetworkRequest request(
        QUrl(QStringLiteral("https://%1/api/auth/session/login").arg(server.host())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const DemoCredentials account = demoCredentials();
    const json::object body { { "email", utf8(account.email) },
                              { "password", utf8(account.password) },
                              { "friendly_name", "zuvo-demo-phone" } };
    QNetworkReply *reply = network->post(request, QByteArray::fromStdString(json::serialize(body)));
    // Set right after posting, before control returns to the event loop and the connection's
    // events can be handled.
    admitPinnedCertificate(reply, StandinServer::certificateSha256());
    // Runs later, from the event loop, since the request goes to the very server whose handler
    // started it; waiting for the answer here would block that server.
    QObject::connect(reply, &QNetworkReply::finished, network, [reply, network, state, ticket] {
        reply->deleteLater();
        network->deleteLater();
        boost::system::error_code error;
        const json::value answer = json::parse(reply->readAll().toStdString(), error);
        // A transport error, bad JSON or a non-object answer stores no session. The ticket can
        // then still become scanned, but not confirmed, until it expires.
        if (reply->error() != QNetworkReply::NoError || error || !answer.is_object()) {
            say(QStringLiteral("demo phone could not sign in: QR tickets stay pending"));
            return;
        }
        if (state->tickets.contains(ticket))
            state->phoneSessions.insert(ticket, answer.as_object());
    });
}

} // namespace

DemoSignInOptions demoSignInOptions(const QStringList &arguments)
{
    DemoSignInOptions options;
    // Independent of the QR option; the two can be combined in either order.
    options.requireUpdate = arguments.contains(QStringLiteral("--require-update"));
    // "--qr-confirm-after=SECONDS" leaves time to try the other ways in.
    const QString confirmPrefix = QStringLiteral("--qr-confirm-after=");
    for (const QString &argument : arguments) {
        bool ok = false;
        const int seconds = argument.startsWith(confirmPrefix)
            ? argument.mid(confirmPrefix.size()).toInt(&ok)
            : 0;
        // Text that is no number, zero and negative values leave the defaults alone. If the option
        // is repeated, the last valid one sets the confirm time.
        if (ok && seconds > 0) {
            options.qrConfirmedAfterMs = seconds * 1000;
            // Scanning has to come before confirming. With 4 seconds the confirm time is 4000 ms
            // and the scan time drops from 3000 to 2000; with 60 seconds it stays at 3000.
            options.qrScannedAfterMs
                = std::min(options.qrScannedAfterMs, options.qrConfirmedAfterMs / 2);
        }
    }
    return options;
}

void seedDemoSignIn(StandinServer &server, const DemoSignInOptions &options)
{
    auto state = std::make_shared<DemoSignInState>();
    state->options = options;
    const DemoCredentials account = demoCredentials();

    server.route("POST", QStringLiteral("/zuvo/auth/qr/create"),
                 [state, &server](const StandinRequest &) {
                     const QString ticket = QUuid::createUuid().toString(QUuid::WithoutBraces);
                     QElapsedTimer created;
                     created.start();
                     // The ticket is entered before the phone signs in, because the login callback
                     // keeps a session only for a ticket it finds in this table.
                     state->tickets.insert(ticket, created);
                     // Starting at "pending" keeps the first polls quiet: only a change from it is
                     // printed.
                     state->toldStatus.insert(ticket, QStringLiteral("pending"));
                     signInThePhone(server, state, ticket);
                     // Dividing by 1000.0 keeps fractions: a confirm time of 3 s gives a scan time
                     // of 1500 ms, printed as 1.5.
                     say(QStringLiteral("QR ticket %1: scanned in %2 s, confirmed in %3 s")
                             .arg(ticket)
                             .arg(state->options.qrScannedAfterMs / 1000.0)
                             .arg(state->options.qrConfirmedAfterMs / 1000.0));
                     return StandinReply::json(
                         { { "ticket", utf8(ticket) }, { "expires_in", qrLifetimeSeconds } });
                 });
    server.route(
        "GET", QStringLiteral("/zuvo/auth/qr/status"), [state](const StandinRequest &request) {
            const QString ticket
                = request.query.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
            const auto found = state->tickets.constFind(ticket);
            // Covers made-up tickets and those already used, as both are absent from the table.
            if (found == state->tickets.constEnd())
                return StandinReply::json({ { "status", "expired" } });
            const qint64 age = found->elapsed();
            const char *status = "pending";
            // Expiry is tested first, so it beats confirmation: with a confirm time of 300 s or
            // more a ticket is never confirmed. By default a ticket aged 1 s is pending, at 4 s
            // scanned, and at 6.5 s confirmed if the phone's session has arrived, else still
            // scanned.
            if (age >= qrLifetimeSeconds * 1000LL)
                status = "expired";
            else if (age >= state->options.qrConfirmedAfterMs
                     && state->phoneSessions.contains(ticket))
                status = "confirmed";
            else if (age >= state->options.qrScannedAfterMs)
                status = "scanned";
            // Each change once, as the client learns it.
            if (state->toldStatus.value(ticket) != QLatin1String(status)) {
                state->toldStatus.insert(ticket, QLatin1String(status));
                say(QStringLiteral("QR ticket %1: %2").arg(ticket, QLatin1String(status)));
            }
            // Compares the text, as the status is a plain C string and == would compare addresses.
            if (qstrcmp(status, "confirmed") != 0)
                return StandinReply::json({ { "status", status } });
            // One sign-in per ticket.
            const json::object session = state->phoneSessions.take(ticket);
            // After this the ticket is unknown, so a repeated poll gets "expired" and not a second
            // session.
            state->tickets.remove(ticket);
            state->toldStatus.remove(ticket);
            return StandinReply::json({ { "status", "confirmed" }, { "session", session } });
        });

    if (options.requireUpdate) {
        server.respond("GET", QStringLiteral("/zuvo/version/check"),
                       StandinReply::json({ { "min_version", demoRequiredVersion } }));
    }

    // The code a phone would receive by SMS.
    QObject::connect(&server, &StandinServer::requestReceived, &server,
                     [account](const StandinRequest &request) {
                         // Only listens and prints; it sends no reply itself. The printed code is
                         // the same for every number, and a body without a text "phone" prints an
                         // empty number.
                         if (request.method != "POST"
                             || request.path != QLatin1String("/zuvo/auth/phone/send-code"))
                             return;
                         const json::value *phone = request.json.is_object()
                             ? request.json.as_object().if_contains("phone")
                             : nullptr;
                         const QString number = phone && phone->is_string()
                             ? QString::fromStdString(std::string(phone->get_string()))
                             : QString();
                         say(QStringLiteral("SMS code for %1: %2").arg(number, account.smsCode));
                     });

    if (options.requireUpdate)
        say(QStringLiteral("version check demands %1").arg(QLatin1String(demoRequiredVersion)));
}

} // namespace zuvo::testing
