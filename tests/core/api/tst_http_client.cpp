/*
 * Sends real HTTPS requests from an HttpClient to a local StandinServer and checks how failures
 * are classified, what reaches the server and how answers are decoded. client() builds a client
 * aimed at the server, or at a StandinGate in front of it that can hold a connection up. A test
 * registers its routes, sends, and then compares the outcome with the requests the server
 * recorded. Calls meant to fail go through failureOf(), which yields the error as an optional,
 * while awaitTask() serves those meant to succeed.
 */
#include "await_task.h"
#include "core/api/http_client.h"
#include "core/net/one_shot_body.h"
#include "standin_api_core.h"
#include "standin_gate.h"
#include "standin_server.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QHttpMultiPart>
#include <QTcpServer>
#include <QTest>
#include <boost/json.hpp>

using namespace std::chrono_literals;
using namespace zuvo;
using zuvo::testing::awaitTask;
using zuvo::testing::StandinGate;
using zuvo::testing::StandinReply;
using zuvo::testing::StandinRequest;
using zuvo::testing::StandinServer;
namespace json = boost::json;

namespace {

// Fixes the error type of the shared template, so tests here need not name it; an empty result
// means that the request succeeded. The task is moved on because a QCoro task cannot be copied.
std::optional<HttpError> failureOf(QCoro::Task<HttpResponse> task)
{
    return zuvo::testing::failureOf<HttpError>(std::move(task));
}

} // namespace

// Every data row works with its own server, so routes and recorded requests cannot carry over.
// That is why tests may compare requests().size() with an exact count or take constLast() as their
// own request.
class TestHttpClient : public QObject
{
    Q_OBJECT

private:
    // Builds a client whose base address ends in /api, so the path /thing reaches the server as
    // /api/thing. The three limits stand in the order connect, send, receive. Tests with a gate
    // pass gate.host(), so that their traffic runs through it.
    std::unique_ptr<HttpClient> client(HttpTimeouts timeouts = { 2s, 2s, 2s },
                                       QByteArray pin = StandinServer::certificateSha256(),
                                       QString host = {},
                                       qint64 maxAnswerBytes = defaultMaxAnswerBytes)
    {
        // The server's address is filled in here because a default argument cannot read a member
        // such as m_server.
        if (host.isEmpty())
            host = m_server->host();
        return std::make_unique<HttpClient>(HttpClient::Settings {
            QStringLiteral("https://%1/api").arg(host), timeouts, std::move(pin), maxAnswerBytes });
    }

private slots:
    // Qt Test runs this before each data row, not just once per function. If the server fails to
    // start, the row's body is skipped, so tests can count on a listening server.
    void init()
    {
        m_server = std::make_unique<StandinServer>();
        QVERIFY(m_server->start());
    }

    // Each failing row provokes one fault and expects the kind that belongs to it; the two rows
    // "within the limit" are their counterparts and must succeed. A limit of 0 must not expire at
    // once: "answer within the limit" has a send limit of 0 and still expects success.
    void errorKinds_data()
    {
        QTest::addColumn<int>("gateMode");
        QTest::addColumn<int>("replyDelayMs");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("uploadBytes");
        QTest::addColumn<int>("connectMs");
        QTest::addColumn<int>("sendMs");
        QTest::addColumn<int>("receiveMs");
        QTest::addColumn<int>("kind"); // -1: success

        const int pass = int(StandinGate::Mode::pass);
        const int stall = int(StandinGate::Mode::stall);
        const int stopReading = int(StandinGate::Mode::stopReading);
        // The connect limit has to cover the TLS handshake as well as the TCP connection, since it
        // is the handshake that hangs here.
        QTest::newRow("handshake never completes")
            << stall << 0 << false << 0 << 150 << 0 << 0 << int(HttpErrorKind::connectionTimeout);
        // The 32 MiB body is far more than socket buffers usually take. A small one could be
        // handed over completely although the gate has stopped reading, and the 200 ms send limit
        // would have nothing to catch.
        QTest::newRow("upload not taken") << stopReading << 0 << false << 32 * 1024 * 1024 << 2000
                                          << 200 << 0 << int(HttpErrorKind::sendTimeout);
        // The answer comes after 600 ms against a limit of 150 ms; the next row turns this round
        // with 100 ms against 600 ms. The wide gaps keep a slow machine from flipping the result.
        QTest::newRow("answer too late")
            << pass << 600 << false << 0 << 2000 << 0 << 150 << int(HttpErrorKind::receiveTimeout);
        QTest::newRow("answer within the limit")
            << pass << 100 << false << 0 << 2000 << 0 << 600 << -1;
        QTest::newRow("upload within the limit")
            << pass << 0 << false << 256 * 1024 << 2000 << 2000 << 2000 << -1;
        QTest::newRow("connection dropped")
            << pass << 0 << true << 0 << 2000 << 0 << 2000 << int(HttpErrorKind::connectionError);
    }

    // Posts once through the gate and compares the outcome with the row. The kind travels as an
    // int because -1, for success, has no counterpart in HttpErrorKind.
    void errorKinds()
    {
        QFETCH(int, gateMode);
        QFETCH(int, replyDelayMs);
        QFETCH(bool, drop);
        QFETCH(int, uploadBytes);
        QFETCH(int, connectMs);
        QFETCH(int, sendMs);
        QFETCH(int, receiveMs);
        QFETCH(int, kind);

        StandinReply reply
            = drop ? StandinReply::dropped() : StandinReply::json({ { "ok", true } });
        reply.after(replyDelayMs);
        m_server->respond("POST", QStringLiteral("/api/upload"), reply);
        StandinGate gate(m_server->port());
        QVERIFY(gate.start());
        gate.setModes({ StandinGate::Mode(gateMode) });

        auto http
            = client({ std::chrono::milliseconds(connectMs), std::chrono::milliseconds(sendMs),
                       std::chrono::milliseconds(receiveMs) },
                     StandinServer::certificateSha256(), gate.host());
        // Stays as constructed in rows with 0 upload bytes, so those send a POST without a body.
        HttpBody body;
        if (uploadBytes > 0)
            body = HttpRawBody { QByteArray(uploadBytes, 'x'), "application/octet-stream" };
        QElapsedTimer clock;
        clock.start();
        const auto error = failureOf(http->post(QStringLiteral("/upload"), body));

        // Success rows end here, since everything below dereferences the error. The recorded size
        // shows that the whole body arrived: 262144 bytes for the 256 KiB row and 0 for the other.
        if (kind < 0) {
            QVERIFY2(!error, error ? error->what() : "");
            QCOMPARE(m_server->requests().constLast().body.size(), uploadBytes);
            return;
        }
        QVERIFY(error);
        QCOMPARE(int(error->kind()), kind);
        // None of the failing rows gets an answer, so the error can describe only the request. Its
        // path is the one the caller passed, without the /api of the base address.
        QVERIFY(!error->response());
        QCOMPARE(error->method(), QByteArray("POST"));
        QCOMPARE(error->path(), QStringLiteral("/upload"));
        // The limits expected to expire are 200 ms at most, while the unrelated ones are 2000 ms.
        // A failure caused by the wrong limit would therefore come too late for this bound.
        QVERIFY(clock.elapsed() < 1500);
        // In both cases the server never got a complete request, so it must not have recorded one.
        if (kind == int(HttpErrorKind::connectionTimeout)
            || kind == int(HttpErrorKind::sendTimeout))
            QVERIFY(m_server->requests().isEmpty());
    }

    // A server that read the request and closed the connection may have
    // acted on it: anything but a read goes out once and fails as no answer.
    void changesGoOutOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("body"); // 0 none, 1 JSON, 2 form with a file part
        QTest::newRow("POST") << QByteArray("POST") << 1;
        QTest::newRow("POST without body") << QByteArray("POST") << 0;
        QTest::newRow("POST form") << QByteArray("POST") << 2;
        QTest::newRow("PATCH") << QByteArray("PATCH") << 1;
        QTest::newRow("PUT") << QByteArray("PUT") << 1;
        QTest::newRow("PUT without body") << QByteArray("PUT") << 0;
        QTest::newRow("DELETE") << QByteArray("DELETE") << 0;
        QTest::newRow("DELETE with body") << QByteArray("DELETE") << 1;
    }
    void changesGoOutOnce()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, body);
        m_server->respond(method, QStringLiteral("/api/wallet/recharge"), StandinReply::dropped());
        auto http = client();
        // The fields are method, path, query, body and options; the body is filled in below for
        // rows that have one.
        HttpRequest request { method, QStringLiteral("/wallet/recharge"), {}, {}, {} };
        // Declared outside the branch because the form reads from it while the request is being
        // sent. Inside the branch it would be destroyed before send() runs.
        QBuffer file;
        if (body == 1)
            request.body = json::value(json::object { { "coins", 600 } });
        if (body == 2) {
            file.setData("PNGDATA");
            QVERIFY(file.open(QIODevice::ReadOnly));
            auto form = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QByteArray("form-data; name=\"file\"; filename=\"a.png\""));
            // setBodyDevice() does not take ownership of the device, so the wrapper is given the
            // form as its parent and lives as long as the form that request.body shares.
            part.setBodyDevice(new OneShotBody(&file, form.get()));
            form->append(part);
            request.body = form;
        }

        const auto error = failureOf(http->send(request));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::connectionError);
        QVERIFY(!error->response());
        // A second recorded request would mean that the client repeated the change by itself after
        // the drop, and a recharge could then be carried out twice.
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(m_server->requests().constFirst().method, method);
        if (body == 2)
            QVERIFY(m_server->requests().constFirst().body.contains("PNGDATA"));

        // The connection is not left behind: the next request is answered.
        m_server->respond("GET", QStringLiteral("/api/after"), StandinReply::json({}));
        QVERIFY(!failureOf(http->get(QStringLiteral("/after"))));
    }

    // Qt reports nothing while an empty change goes out on a connection that
    // is already open; the wait for its answer is still limited.
    void emptyChangeOnAnOpenConnectionTimesOutReceiving()
    {
        m_server->respond("DELETE", QStringLiteral("/api/quick"), StandinReply::empty());
        m_server->respond("DELETE", QStringLiteral("/api/slow"), StandinReply::empty().after(900));
        auto http = client({ 600ms, 2s, 150ms });
        // Opens the connection that the slow request then reuses, so that connecting plays no part
        // in what is measured below.
        QVERIFY(!failureOf(http->deleteResource(QStringLiteral("/quick"))));
        QElapsedTimer clock;
        clock.start();
        const auto error = failureOf(http->deleteResource(QStringLiteral("/slow")));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::receiveTimeout);
        QVERIFY(clock.elapsed() >= 150);
        // 500 ms lies below both the connect limit of 600 ms and the answer at 900 ms, so a wait
        // ended by either of them fails here. The lower bound shows that the receive limit was not
        // cut short.
        QVERIFY(clock.elapsed() < 500);
    }

    // A connection stuck in its handshake must be given up together with the request that timed
    // out; otherwise the next request could be queued on it and hang as well.
    void nextRequestAfterConnectionTimeoutConnectsAfresh()
    {
        m_server->respond("GET", QStringLiteral("/api/thing"), StandinReply::json({}));
        StandinGate gate(m_server->port());
        QVERIFY(gate.start());
        // With a single entry only the first connection stalls, so the second request can succeed
        // if it opens one of its own.
        gate.setModes({ StandinGate::Mode::stall });
        auto http = client({ 300ms, 0ms, 2s }, StandinServer::certificateSha256(), gate.host());
        QCOMPARE(failureOf(http->get(QStringLiteral("/thing")))->kind(),
                 HttpErrorKind::connectionTimeout);
        awaitTask(http->get(QStringLiteral("/thing")));
        // One stalled connection and one fresh one; a count of 1 would mean that the stuck
        // connection was used again.
        QCOMPARE(gate.connectionsOpened(), 2);
    }

    void connectionRefused()
    {
        // Port 0 lets the system pick a free port. Once the socket is closed nothing listens
        // there, so the attempt is refused instead of waiting for a limit.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        // The temporary client lives until the end of the whole expression, and so until
        // failureOf() has waited for the outcome.
        const auto error = failureOf(client({}, {}, host)->get(QStringLiteral("/")));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::connectionError);
    }

    void clientGoneCancelsItsRequests()
    {
        m_server->respond("GET", QStringLiteral("/api/slow"), StandinReply::json({}).after(300));
        auto http = client();
        // A QCoro task starts running when it is called, so the request is on its way before
        // anything awaits the task.
        QCoro::Task<HttpResponse> task = http->get(QStringLiteral("/slow"));
        // Waiting for the server to record the request makes sure that the client goes away in
        // mid-flight, during the 300 ms before the answer, and not before anything was sent.
        QTRY_COMPARE(m_server->requests().size(), 1);
        http.reset();
        // The task outlives its client and still has to finish, with an error of its own kind, so
        // that whoever awaits it is not left hanging.
        const auto error = failureOf(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::cancelled);
    }

    // Either reason is enough to admit a certificate: the platform trusts it, or its digest equals
    // the pin. A pin that does not match therefore refuses a self-signed certificate but not a
    // trusted one.
    void certificateRule_data()
    {
        QTest::addColumn<QByteArray>("pin");
        QTest::addColumn<bool>("platformTrusts");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("self-signed, digest matches")
            << StandinServer::certificateSha256() << false << true;
        QTest::newRow("self-signed, other digest") << QByteArray(64, 'a') << false << false;
        QTest::newRow("self-signed, no pin") << QByteArray() << false << false;
        QTest::newRow("trusted, other digest") << QByteArray(64, 'a') << true << true;
        QTest::newRow("trusted, no pin") << QByteArray() << true << true;
    }

    void certificateRule()
    {
        QFETCH(QByteArray, pin);
        QFETCH(bool, platformTrusts);
        QFETCH(bool, admitted);
        m_server->respond("GET", QStringLiteral("/api"), StandinReply::json({ { "ok", true } }));
        std::optional<zuvo::testing::TrustStandinCertificate> trust;
        if (platformTrusts)
            trust.emplace();
        // An empty path requests the bare base address, which is why the route above is /api with
        // nothing after it.
        const auto error = failureOf(client({ 2s, 2s, 2s }, pin)->get(QString()));
        if (admitted) {
            QVERIFY2(!error, error ? error->what() : "");
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::badCertificate);
        // The refusal has to come during the handshake, before any part of the request, headers
        // included, is handed to the server.
        QVERIFY(m_server->requests().isEmpty());
    }

    // The content type decides how a body is read, not its look. JSON types, including those
    // ending in +json, are parsed; other types, or none, give a JSON string holding the text. An
    // empty body becomes null as JSON and an empty string as text.
    void answerDecoding_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("decoded"); // serialized JSON of the result
        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; read as a
        // double it would come back ending in 992. Boost.JSON writes the double 1.5 as 1.5E0.
        QTest::newRow("json") << QByteArray("application/json")
                              << QByteArray("{\"n\":9007199254740993,\"f\":1.5}")
                              << QByteArray("{\"n\":9007199254740993,\"f\":1.5E0}");
        QTest::newRow("json with charset") << QByteArray("application/json; charset=utf-8")
                                           << QByteArray("[1]") << QByteArray("[1]");
        QTest::newRow("json suffix") << QByteArray("application/problem+json")
                                     << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1}");
        QTest::newRow("empty json")
            << QByteArray("application/json") << QByteArray() << QByteArray("null");
        QTest::newRow("text that looks like json")
            << QByteArray("text/plain") << QByteArray("{\"a\":1}")
            << QByteArray("\"{\\\"a\\\":1}\"");
        QTest::newRow("no content type")
            << QByteArray() << QByteArray("ok") << QByteArray("\"ok\"");
        QTest::newRow("empty text")
            << QByteArray("text/html") << QByteArray() << QByteArray("\"\"");
    }

    void answerDecoding()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, decoded);
        m_server->respond("GET", QStringLiteral("/api/thing"),
                          StandinReply::raw(body, contentType));
        const HttpResponse response = awaitTask(client()->get(QStringLiteral("/thing")));
        QCOMPARE(QByteArray::fromStdString(json::serialize(response.data)), decoded);
    }

    // An answer longer than the client takes fails instead of being kept
    // whole, whatever its status.
    void answerLengthIsLimited_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fails");
        // The test sets a limit of 4096 bytes, which is itself still allowed: 4096 passes and 4097
        // fails.
        QTest::newRow("at the limit") << 4096 << 200 << false;
        QTest::newRow("one byte over") << 4097 << 200 << true;
        QTest::newRow("far over") << 1'000'000 << 200 << true;
        QTest::newRow("error status far over") << 1'000'000 << 500 << true;
    }

    void answerLengthIsLimited()
    {
        QFETCH(int, length);
        QFETCH(int, status);
        QFETCH(bool, fails);
        // The length includes the two quotes, so 4096 gives 4094 letters between them. The body is
        // valid JSON at every length, which leaves its size as the only thing wrong with it.
        const QByteArray body = '"' + QByteArray(length - 2, 'x') + '"';
        m_server->respond("GET", QStringLiteral("/api/thing"),
                          StandinReply::raw(body, "application/json", status));
        auto limited = client({ 2s, 2s, 2s }, StandinServer::certificateSha256(), {}, 4096);
        const auto error = failureOf(limited->get(QStringLiteral("/thing")));
        QCOMPARE(bool(error && error->kind() == HttpErrorKind::other), fails);
        if (fails) {
            // The error carries no status, even in the 500 row: exceeding the length outweighs
            // whatever the server answered. The message names the limit instead.
            QVERIFY(!error->statusCode());
            QVERIFY(error->message().contains(u"4096"));
        }
    }

    // The same broken body counts differently by status. With 200 the unreadable body is itself
    // the failure, while with 400 the status already is, and the body must not hide that.
    void malformedJsonAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::newRow("success status") << 200 << int(HttpErrorKind::other);
        QTest::newRow("error status") << 400 << int(HttpErrorKind::badResponse);
    }

    void malformedJsonAnswer()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        m_server->respond("GET", QStringLiteral("/api/thing"),
                          StandinReply::raw("{broken", "application/json", status));
        const auto error = failureOf(client()->get(QStringLiteral("/thing")));
        QVERIFY(error);
        QCOMPARE(int(error->kind()), kind);
        QCOMPARE(error->statusCode(), status);
        // Text that cannot be parsed is kept as a JSON string, so the caller can still see what
        // the server sent.
        QCOMPARE(error->body().as_string(), "{broken");
    }

    void onlySuccessStatusesSucceed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        for (int status : { 200, 201, 204, 299 })
            QTest::addRow("%d", status) << status << true;
        // Network libraries may act on some of these by themselves, for instance on redirects
        // (301) or requests for credentials (401, 407). Here each has to reach the caller as a
        // plain failure.
        for (int status : { 301, 304, 400, 401, 404, 407, 422, 429, 500, 501, 503 })
            QTest::addRow("%d", status) << status << false;
    }

    void onlySuccessStatusesSucceed()
    {
        QFETCH(int, status);
        QFETCH(bool, success);
        // The target of the Location header really exists, so a followed redirect would end in
        // success and leave a second recorded request.
        m_server->respond("GET", QStringLiteral("/api/elsewhere"), StandinReply::json({}));
        m_server->respond(
            "GET", QStringLiteral("/api/thing"),
            StandinReply::json({ { "type", "Thing" } }, status)
                .withHeader(
                    "Location",
                    QStringLiteral("https://%1/api/elsewhere").arg(m_server->host()).toUtf8()));
        const auto error = failureOf(client()->get(QStringLiteral("/thing")));
        QCOMPARE(!error, success);
        if (!success) {
            QCOMPARE(error->kind(), HttpErrorKind::badResponse);
            QCOMPARE(error->statusCode(), status);
            if (status != 304) // a 304 carries no body
                QCOMPARE(error->body().at("type").as_string(), "Thing");
        }
        // Redirects are never followed.
        QCOMPARE(m_server->requests().size(), 1);
    }

    void errorCarriesRequestAndAnswer()
    {
        m_server->respond("POST", QStringLiteral("/api/channels/:id/messages"),
                          StandinReply::error(429, "RateLimited")
                              .withHeader("Retry-After", "3")
                              .withHeader("X-RateLimit-Reset-After", "2500"));
        const auto error
            = failureOf(client()->post(QStringLiteral("/channels/c1/messages"),
                                       json::value(json::object { { "content", "hi" } }),
                                       HttpOptions().withHeader("X-Session-Token", "secret-token"),
                                       HttpQuery { { QStringLiteral("a"), QStringLiteral("1") } }));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::badResponse);
        QCOMPARE(error->method(), QByteArray("POST"));
        QCOMPARE(error->path(), QStringLiteral("/channels/c1/messages"));
        // url() is the full address including the query, while path() stays as the caller wrote
        // it.
        QCOMPARE(error->url().toString(),
                 QStringLiteral("https://%1/api/channels/c1/messages?a=1").arg(m_server->host()));
        QCOMPARE(error->statusCode(), 429);
        QCOMPARE(error->body().at("type").as_string(), "RateLimited");
        QCOMPARE(error->retryAfter(), QStringLiteral("3"));
        QCOMPARE(error->rateLimitResetAfter(), QStringLiteral("2500"));
        QCOMPARE(error->header("x-missing"), std::nullopt);
        // what() is the text most likely to end up in a log, so it must show neither header values
        // nor the query, although url() still has the latter.
        QVERIFY(!QByteArray(error->what()).contains("secret-token"));
        QVERIFY(!QByteArray(error->what()).contains("a=1"));
    }

    void requestAsSent()
    {
        m_server->route("PATCH", QStringLiteral("/api/*"),
                        [](const StandinRequest &) { return StandinReply::json({}); });
        // Left as they are, / would add a segment, ? would start the query, # the fragment and %
        // an escape. pathSegment() turns them into %2F, %3F, %23 and %25, and é into its two UTF-8
        // bytes, %C3%A9.
        const QString id = QStringLiteral("a/b c?#%é");
        const json::value body = json::object { { "big", std::int64_t(9007199254740993) },
                                                { "neg", -1 },
                                                { "frac", 0.5 },
                                                { "text", "文字" } };
        awaitTask(client()->send(HttpRequest {
            "PATCH", QStringLiteral("/users/") + pathSegment(id) + QStringLiteral("/x"),
            HttpQuery { { QStringLiteral("type"), QStringLiteral("A") },
                        { QStringLiteral("type"), QStringLiteral("B") },
                        { QStringLiteral("q"), QStringLiteral("1+1 & 中") } },
            body, HttpOptions().withHeader("X-Session-Token", "tok") }));

        const StandinRequest sent = m_server->requests().constLast();
        QCOMPARE(sent.method, QByteArray("PATCH"));
        QCOMPARE(sent.path, QStringLiteral("/api/users/a%2Fb%20c%3F%23%25%C3%A9/x"));
        // A key given twice must arrive twice and in the same order, not be merged into one.
        QCOMPARE(sent.query.allQueryItemValues(QStringLiteral("type")),
                 QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
        // An unescaped & would end the value after "1+1 " and begin another item, so getting the
        // whole text back proves that it was escaped.
        QCOMPARE(sent.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("1+1 & 中"));
        QCOMPARE(sent.header("x-session-token"), QByteArray("tok"));
        QCOMPARE(sent.header("content-type"), QByteArray("application/json"));
        QCOMPARE(sent.json, body);
        QVERIFY(sent.json.at("big").is_int64());
        QVERIFY(sent.json.at("frac").is_double());
    }

    // In a URL these two are steps and not names: /api/users/../x resolves to /api/x, which is a
    // different endpoint. Such an id has to fail before anything is sent.
    void dotSegmentsAreNeverSent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("..") << QStringLiteral("..");
        QTest::newRow(".") << QStringLiteral(".");
    }

    void dotSegmentsAreNeverSent()
    {
        QFETCH(QString, id);
        // Answers any path, so a request that slipped through would succeed and be recorded
        // instead of failing for want of a route.
        m_server->route("GET", QStringLiteral("/*"),
                        [](const StandinRequest &) { return StandinReply::json({}); });
        auto http = client();
        const auto error = failureOf(
            http->get(QStringLiteral("/users/") + pathSegment(id) + QStringLiteral("/x")));
        QVERIFY(error);
        QCOMPARE(error->kind(), HttpErrorKind::other);
        QVERIFY(m_server->requests().isEmpty());
        // Dots inside a segment are ordinary text.
        awaitTask(
            http->get(QStringLiteral("/users/") + pathSegment(u"a..b") + QStringLiteral("/x")));
        QCOMPARE(m_server->requests().constLast().path, QStringLiteral("/api/users/a..b/x"));
    }

    void bodiesAndAbsoluteAddresses()
    {
        // Matches from the root, not from /api, because the first request below goes to an address
        // outside the base.
        m_server->route("POST", QStringLiteral("/*"),
                        [](const StandinRequest &) { return StandinReply::json({}); });
        auto http = client();

        // Absolute addresses bypass the base; no body means no content type.
        awaitTask(http->post(QStringLiteral("https://%1/zuvo/ping").arg(m_server->host())));
        StandinRequest sent = m_server->requests().constLast();
        QCOMPARE(sent.path, QStringLiteral("/zuvo/ping"));
        QVERIFY(sent.body.isEmpty());
        QVERIFY(sent.header("content-type").isEmpty());

        auto form = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QByteArray("form-data; name=\"file\"; filename=\"a.png\""));
        part.setBody("PNGDATA");
        form->append(part);
        awaitTask(http->post(QStringLiteral("/upload"), form));
        sent = m_server->requests().constLast();
        // Qt generates the boundary for each form, so only the part before it can be compared.
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data; boundary="));
        QVERIFY(sent.body.contains("PNGDATA"));
    }

    void interceptors()
    {
        m_server->respond("GET", QStringLiteral("/api/slow"), StandinReply::json({}).after(200));
        m_server->respond("GET", QStringLiteral("/api/missing"),
                          StandinReply::error(404, "NotFound"));
        // The receive limit of 100 ms is shorter than the 200 ms the slow answer takes. That
        // request can succeed only if the interceptor's 1 s takes effect.
        auto http = client({ 2s, 2s, 100ms });
        // The request interceptor may change a request's time-outs.
        http->setRequestInterceptor([](HttpRequest &request, const QUrl &url) {
            if (url.path().endsWith(QLatin1String("/slow")))
                request.options.receiveTimeout = 1s;
        });
        QList<int> seen;
        http->setErrorInterceptor([&seen](const HttpRequest &, const HttpError &error) {
            seen.append(error.statusCode().value_or(0));
            throw std::runtime_error("interceptor failure");
        });
        QVERIFY(!failureOf(http->get(QStringLiteral("/slow"))));
        // The interceptor's own failure never replaces the request's error.
        const auto error = failureOf(http->get(QStringLiteral("/missing")));
        QVERIFY(error);
        QCOMPARE(error->statusCode(), 404);
        // Just one entry: the successful request before it must not reach the error interceptor.
        QCOMPARE(seen, QList<int>({ 404 }));
    }

private:
    // Replaced by the next init() and not at the end of a test, so it still exists while a test's
    // local clients and gates are destroyed.
    std::unique_ptr<StandinServer> m_server;
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include belongs here
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
