// The whole client's memory as a person meets it: the application (its QML
// views, its state, its pictures) started in this process as zuvo_app starts
// it, against the stand-in server run as a program of its own
// (zuvo_devserver, so that none of the server's memory counts here). Signs
// in with the demo account, then walks the screens (every space and
// channel, the direct messages, friends, the profile, discovery, the member
// panel, search, the wallet) and goes back to the home screen.
//
// Prints VmRSS (from /proc/self/status) and the heap in use (mallinfo2:
// allocated small blocks plus mmapped large ones) after sign-in, after the
// walk, and after the walk once the QML engine has collected its garbage.
// Run it under a display with the software renderer, e.g.
//   xvfb-run -a env QT_QUICK_BACKEND=software build/out/app_memory
//   xvfb-run -a env QT_QUICK_BACKEND=software build/out/app_memory --large-account
// "--steps" prints a line after each step of the walk, "--walks=N" walks N
// times (what closed pages leave behind adds up), "--maps" lists the
// mappings that hold the most at each point.
// "--large-account" has the stand-in add the large account of
// large_account.h to the demo account's Ready (the walk then opens a few of
// its spaces only).

#include "entry/app_entry.h"
#include "features/auth/login_page_state.h"
#include "features/desktop/desktop_scaffold_state.h"
#include "quick_test_utils.h"
#include "standin_demo.h"
#include "state/app_state.h"
#include "state/derived/derived_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>

using namespace zuvo;
using zuvo::testing::findItem;

namespace {

struct Memory
{
    double rssMb = 0;
    double anonMb = 0; // of which private memory (heap, the QML engine's own heap, stacks)
    double fileMb = 0; // and pages of mapped files (code, fonts, the QML cache)
    double heapMb = 0;
};

double kbField(const QByteArray &line)
{
    return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
}

Memory sample()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                memory.rssMb = kbField(line);
            else if (line.startsWith("RssAnon:"))
                memory.anonMb = kbField(line);
            else if (line.startsWith("RssFile:") || line.startsWith("RssShmem:"))
                memory.fileMb += kbField(line);
        }
    }
    const struct mallinfo2 info = mallinfo2();
    memory.heapMb = double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    return memory;
}

// "--maps": the mappings that hold the most, by file (or kind of memory).
bool showMaps = false;
void printMaps();

void print(const char *what, const Memory &memory)
{
    std::printf("%-42s VmRSS %6.1f MB (anonymous %6.1f, files %5.1f)   heap %6.1f MB\n", what,
                memory.rssMb, memory.anonMb, memory.fileMb, memory.heapMb);
    printMaps();
    std::fflush(stdout);
}

void printMaps()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!showMaps || !smaps.open(QIODevice::ReadOnly))
        return;
    QHash<QByteArray, double> byName;
    QByteArray name;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.value(0).contains('-') && !line.endsWith(" kB")) {
            name = fields.size() >= 6 ? fields.mid(5).join(' ') : QByteArray("[anonymous]");
        } else if (line.startsWith("Rss:")) {
            byName[name] += kbField(line);
        }
    }
    QList<std::pair<double, QByteArray>> sorted;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        sorted.append({ it.value(), it.key() });
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (qsizetype i = 0; i < std::min<qsizetype>(14, sorted.size()); ++i)
        std::printf("    %6.1f MB  %s\n", sorted[i].first, sorted[i].second.constData());
}

// Runs JavaScript in the root view's context (its ids: root, navigator).
QVariant evaluate(QQuickWindow *window, const QString &script)
{
    QQuickItem *root = findItem(window, QStringLiteral("rootView"));
    QQmlExpression expression(qmlContext(root), root, script);
    const QVariant result = expression.evaluate();
    if (expression.hasError())
        std::fprintf(stderr, "app_memory: %s\n", qPrintable(expression.error().toString()));
    return result;
}

bool waitFor(const std::function<bool()> &done, int limitMs = 60'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

void settle(int ms)
{
    QTest::qWait(ms);
}

// "--steps": a line after each step of the walk.
bool showSteps = false;

void step(const QByteArray &what, int ms)
{
    settle(ms);
    if (!showSteps)
        return;
    const Memory memory = sample();
    std::printf("  %-40s VmRSS %6.1f MB (anonymous %6.1f, files %5.1f)   heap %6.1f MB\n",
                what.constData(), memory.rssMb, memory.anonMb, memory.fileMb, memory.heapMb);
    std::fflush(stdout);
}

QQuickWindow *rootWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("rootWindow"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

// Stopped on every way out.
class Devserver;
Devserver *runningServer = nullptr;
QTemporaryDir *runningHome = nullptr; // the application's profile

[[noreturn]] void fail(const char *why);

// The stand-in as a program of its own; its host and certificate go to the
// client through the environment, as scripts/run passes them.
class Devserver
{
public:
    Devserver(const QString &program, bool largeAccount)
    {
        const QString info = m_folder.filePath(QStringLiteral("server"));
        QStringList arguments { QStringLiteral("--info-file=") + info };
        if (largeAccount)
            arguments << QStringLiteral("--large-account");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(program, arguments);
        if (!m_process.waitForStarted())
            fail("the stand-in server does not start (build zuvo_devserver)");
        QFile file(info);
        if (!waitFor([&] { return file.exists() && file.size() > 0; }, 120'000))
            fail("the stand-in server wrote no host");
        file.open(QIODevice::ReadOnly);
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("host="))
                m_host = QString::fromUtf8(line.mid(5));
            else if (line.startsWith("sha256="))
                m_sha256 = line.mid(7);
        }
    }
    ~Devserver() { stop(); }
    void stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
        m_folder.remove();
    }
    QString host() const { return m_host; }
    QByteArray sha256() const { return m_sha256; }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    QString m_host;
    QByteArray m_sha256;
};

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "app_memory: %s\n", why);
    if (runningServer)
        runningServer->stop();
    if (runningHome)
        runningHome->remove();
    std::_Exit(1);
}

// Every channel and page a person can open from the home screen, then back
// to the first space's first text channel.
void walk(QQuickWindow *window, AppState *session, int maxSpaces)
{
    auto *workspace = window->findChild<DesktopScaffoldState *>();
    QQuickItem *scaffold = findItem(window, QStringLiteral("desktopScaffold"));
    if (!workspace || !scaffold)
        fail("no desktop workspace (the window must be 1000 px wide or more)");
    const DerivedState *derived = session->derived();

    QString firstSpace;
    QString firstChannel;
    int spaces = 0;
    for (const StoatServer &space : derived->spaceList()) {
        if (spaces++ >= maxSpaces)
            break;
        workspace->selectSpace(space.id());
        step("space " + space.name().toUtf8(), 300);
        for (const QString &channelId : space.channelIds()) {
            const StoatChannel *channel = derived->channels().find(channelId);
            if (!channel || channel->isVoice())
                continue;
            if (firstChannel.isEmpty()) {
                firstSpace = space.id();
                firstChannel = channelId;
            }
            workspace->openChannel(channelId);
            step("channel " + channel->name().toUtf8(), 800); // the history and its pictures
        }
        workspace->toggleMembers();
        step("member panel", 500);
        workspace->toggleMembers();
    }

    workspace->selectSection(DesktopScaffoldState::Messages);
    settle(300);
    for (auto it = derived->channels().begin(); it != derived->channels().end(); ++it) {
        const QString &type = it.value().channelType();
        if (type == u"DirectMessage" || type == u"Group") {
            workspace->openChannel(it.key());
            step("direct message", 600);
        }
    }
    workspace->selectSection(DesktopScaffoldState::Friends);
    step("friends", 500);
    workspace->selectSection(DesktopScaffoldState::Profile);
    step("profile", 800);
    workspace->openDiscovery();
    step("discovery", 1000);

    // Full pages on the navigator: search, then the wallet.
    QMetaObject::invokeMethod(scaffold, "openSearch");
    step("search", 800);
    evaluate(window, QStringLiteral("navigator.pop()"));
    settle(500);
    evaluate(window,
             QStringLiteral("navigator.push(\"qrc:/qt/qml/Zuvo/features/wallet/WalletPage.qml\", "
                            "{ session: root.session })"));
    step("wallet", 1500);
    if (evaluate(window, QStringLiteral("navigator.depth")).toInt() != 2)
        fail("the wallet page did not open");
    evaluate(window, QStringLiteral("navigator.pop()"));
    settle(800);

    workspace->selectSection(DesktopScaffoldState::Spaces);
    if (!firstSpace.isEmpty()) {
        workspace->selectSpace(firstSpace);
        workspace->openChannel(firstChannel);
    }
    step("home", 2000);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const bool largeAccount = application.arguments().contains(QStringLiteral("--large-account"));
    showMaps = application.arguments().contains(QStringLiteral("--maps"));
    showSteps = application.arguments().contains(QStringLiteral("--steps"));
    // "--walks=N": the walk N times (once by default).
    int walks = 1;
    for (const QString &argument : application.arguments()) {
        if (argument.startsWith(QStringLiteral("--walks=")))
            walks = std::max(1, argument.mid(8).toInt());
    }

    Devserver server(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zuvo_devserver")),
        largeAccount);
    runningServer = &server;
    QTemporaryDir home;
    runningHome = &home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    qputenv("ZUVO_HOST", server.host().toUtf8());
    qputenv("ZUVO_PINNED_SHA256", server.sha256());
    qputenv("ZUVO_CONNECT_OVERRIDES",
            (QStringLiteral("admin.") + server.host().section(u':', 0, 0)
             + QStringLiteral("=127.0.0.1"))
                .toUtf8());

    print("before the application starts", sample());
    if (startApplication({}) != 0)
        fail("the window cannot be created");
    QQuickWindow *window = rootWindow();
    if (!window || !waitFor([] { return AppState::instance() != nullptr; }))
        fail("no session");
    AppState *session = AppState::instance();

    if (!waitFor([&] { return findItem(window, QStringLiteral("complianceGate")); }))
        fail("no consent gate");
    zuvo::testing::clickItem(findItem(window, QStringLiteral("acceptButton")));
    if (!waitFor([&] { return window->findChild<LoginPageState *>(); }))
        fail("no sign-in page");
    settle(500);
    print("sign-in page", sample());

    auto *page = window->findChild<LoginPageState *>();
    const auto demo = zuvo::testing::demoCredentials();
    page->showSmsSection();
    page->setPasswordMode(true);
    page->setAccount(demo.email);
    page->setPassword(demo.password);
    page->submit();
    QElapsedTimer signingIn;
    signingIn.start();
    if (!waitFor(
            [&] {
                QQuickItem *layout = findItem(window, QStringLiteral("homeLayout"));
                return layout && layout->property("item").value<QObject *>() && session->hasReady();
            },
            60'000)) {
        std::fprintf(stderr, "app_memory: sign-in: %s\n", qPrintable(page->authError()));
        fail("no home screen after sign-in");
    }
    std::printf("home screen with its snapshot %lld ms after the sign-in was sent\n",
                static_cast<long long>(signingIn.elapsed()));
    // The first arrivals, the avatars and the cache file.
    settle(4000);
    const Memory signedIn = sample();
    print("after sign-in (home screen)", signedIn);

    walk(window, session, largeAccount ? 3 : 1000);
    const Memory walked = sample();
    print("after every screen, back home", walked);
    // Walks again: what closed pages leave behind grows with each walk.
    for (int again = 1; again < walks; ++again) {
        walk(window, session, largeAccount ? 3 : 1000);
        print(QByteArray("after walk " + QByteArray::number(again + 1)).constData(), sample());
    }
    auto *engine = QCoreApplication::instance()->findChild<QQmlApplicationEngine *>();
    if (engine)
        engine->collectGarbage();
    settle(1000);
    const Memory collected = sample();
    print("the same after the QML garbage collection", collected);
    std::printf("walk: %+.1f MB VmRSS, %+.1f MB heap (%+.1f / %+.1f MB after the collection)\n",
                walked.rssMb - signedIn.rssMb, walked.heapMb - signedIn.heapMb,
                collected.rssMb - signedIn.rssMb, collected.heapMb - signedIn.heapMb);
    std::fflush(stdout);

    delete engine; // what the end of the event loop does in the application
    server.stop();
    home.remove();
    std::_Exit(0); // the session's sockets close with the process
}
