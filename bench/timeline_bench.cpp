// The chat timeline with a channel of 10,000 messages: appending a page of
// 50 onto what is loaded, applying one live event, and scrolling the real
// list through the whole history offscreen (frame times).

#include "features/chat/chat_timeline_model.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace zuvo;

namespace {

constexpr int historySize = 10'000;
constexpr int pageSize = 50;

// Fills both parts from the right, five bits a character: the time in the first ten, the serial in
// the other sixteen, so serial 33 ends in "11". The alphabet ascends in character code, so ids
// compared as text sort by time, then by serial.
QString ulidAt(qint64 ms, quint64 serial)
{
    static const char alphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    QString id(26, QLatin1Char('0'));
    for (int i = 9; i >= 0; --i, ms >>= 5)
        id[i] = QLatin1Char(alphabet[ms & 31]);
    for (int i = 25; i >= 10; --i, serial >>= 5)
        id[i] = QLatin1Char(alphabet[serial & 31]);
    return id;
}

// Newest first, a message every 40 s from four authors.
const QList<StoatMessage> &history()
{
    // Built on the first call and shared afterwards. The benchmarks call history() before their
    // timing loops, which keeps the construction out of the figures.
    static const QList<StoatMessage> messages = [] {
        QList<StoatMessage> list;
        const qint64 newest = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < historySize; ++i) {
            StoatMessage::Fields fields;
            // Time and serial both fall as i grows, from serial 10,000 for the newest to 1 for the
            // oldest, so ids are unique and descend down the list.
            fields.id = ulidAt(newest - qint64(i) * 40'000, quint64(historySize - i));
            fields.channelId = QStringLiteral("C1");
            fields.authorId = QStringLiteral("U%1").arg(i % 4);
            fields.content = QStringLiteral("第 %1 条消息，说点什么吧").arg(historySize - i);
            list.append(StoatMessage(std::move(fields)));
        }
        return list;
    }();
    return messages;
}

// Each repetition starts with an empty model and loads 199 pages (10,000 / 50 - 1), up to 9,950
// messages, so the average covers short and long timelines alike. Copying the page with mid() is
// part of the measured time.
void BM_AppendOlderPage(benchmark::State &state)
{
    const QList<StoatMessage> &all = history();
    ChatTimelineModel model;
    int loaded = 0;
    for (auto _ : state) {
        // With 10,000 loaded, 10,050 would pass the end, so the model goes back to the newest page
        // while the clock is paused.
        if (loaded + pageSize > all.size()) {
            state.PauseTiming();
            model.resetTo(all.mid(0, pageSize));
            loaded = pageSize;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(model.appendOlder(all.mid(loaded, pageSize)));
        loaded += pageSize;
    }
    state.counters["rows"] = loaded;
}
BENCHMARK(BM_AppendOlderPage)->Iterations(historySize / pageSize - 1)->Repetitions(5);

void BM_LiveEvent(benchmark::State &state)
{
    const QList<StoatMessage> &all = history();
    ChatTimelineModel model;
    model.setSelfId(QStringLiteral("U0"));
    model.resetTo(all);
    // The fixed seed gives every repetition the same sequence of targets, so their times can be
    // compared.
    QRandomGenerator random(7);
    int event = 0;
    for (auto _ : state) {
        const QString &target = all.at(int(random.bounded(historySize))).id();
        switch (event++ % 4) {
        case 0: {
            StoatMessage::Fields fields;
            // The switch has already incremented event, so the serials run 1,000,001, 1,000,005
            // and on, above the history's 10,000: no id repeats, even within one millisecond.
            fields.id = ulidAt(QDateTime::currentMSecsSinceEpoch(), quint64(1'000'000 + event));
            fields.channelId = QStringLiteral("C1");
            fields.authorId = QStringLiteral("U1");
            fields.content = QStringLiteral("新消息");
            model.applyIncoming(StoatMessage(std::move(fields)));
            break;
        }
        case 1:
            model.applyReaction(target, QStringLiteral("👍"), QStringLiteral("U2"), true);
            break;
        case 2: {
            MessageChange change;
            change.messageId = target;
            change.content = QStringLiteral("改过了");
            model.applyChange(change, QStringLiteral("2026-12-17T10:00:00"));
            break;
        }
        default:
            model.applyReaction(target, QStringLiteral("👍"), QStringLiteral("U2"), false);
        }
    }
}
BENCHMARK(BM_LiveEvent)->Iterations(1000)->Repetitions(5);

// Scrolls the list of every loaded message from the newest to the oldest
// end, a wheel step a frame; reports the 50th and 99th percentile of the
// time from a scroll step to its frame on screen.
void BM_ScrollHistory(benchmark::State &state)
{
    QQmlEngine engine;
    ChatTimelineModel model;
    model.resetTo(history());
    // The QML text looks the model up by this name, so it must be set before create().
    engine.rootContext()->setContextProperty(QStringLiteral("timelineModel"), &model);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window
Window {
    width: 720; height: 640; visible: true
    property alias list: list
    ListView {
        id: list
        anchors.fill: parent
        model: timelineModel
        verticalLayoutDirection: ListView.BottomToTop
        reuseItems: true
        delegate: Column {
            required property string authorName
            required property string timeText
            required property string content
            required property bool grouped
            required property bool showsDayDivider
            required property string dayDivider
            width: ListView.view.width
            Label { visible: showsDayDivider; text: dayDivider }
            Row {
                visible: !grouped; spacing: 8
                Label { text: authorName; font.bold: true }
                Label { text: timeText }
            }
            Label { width: parent.width; text: content; wrapMode: Text.Wrap;
                    textFormat: Text.PlainText }
        }
    }
}
)",
                      QUrl(QStringLiteral("qrc:/bench/Scroll.qml")));
    // The caller owns what create() returns. Declared after the engine and the model, the window
    // is destroyed before either of them.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    auto *list = window->property("list").value<QQuickItem *>();
    bool swapped = false;
    QObject::connect(window.get(), &QQuickWindow::afterFrameEnd, [&swapped] { swapped = true; });

    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        // With BottomToTop the newest message lies at the lower end, originY + contentHeight, and
        // going back in time lowers contentY towards originY.
        list->setProperty("contentY",
                          list->property("originY").toReal()
                              + list->property("contentHeight").toReal());
        for (int step = 0; step < 20'000; ++step) {
            const qreal y = list->property("contentY").toReal();
            // Read anew at each step, because ListView estimates the extent of rows it has not
            // created and may move its origin. The last step is clamped to the origin, and the
            // one-pixel margin then ends the loop.
            const qreal top = list->property("originY").toReal();
            if (y <= top + 1)
                break;
            QElapsedTimer timer;
            timer.start();
            // Cleared before the update is requested, or an earlier frame would end the wait at
            // once. The wait has to process events itself, as nothing else runs the event loop
            // here.
            swapped = false;
            list->setProperty("contentY", std::max(top, y - 120));
            window->requestUpdate();
            while (!swapped)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["frames"] = double(frames.size());
        state.counters["p50_ms"] = frames[frames.size() / 2];
        // With 200 frames the sorted list gives index 100 for the median and 198 for the 99th
        // percentile.
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    }
}
BENCHMARK(BM_ScrollHistory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes first: the QML engine and window need it, and it takes Qt's own options, such as
    // -platform, out of argv before the benchmark library parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
