// The chat timeline as it is drawn: 10,000 rows of the application's own
// message row (markup, replies, reactions, picture grids from local files)
// scrolled offscreen from the newest to the oldest end, a wheel step a
// frame. Prints the 50th and 99th percentile of the time from a scroll step
// to its frame on screen. A plain program: `message_rows_bench [runs]`.

#include "core/widgets/cached_image_provider.h"
#include "features/chat/chat_timeline_model.h"
#include "qml_harness.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zuvo;

namespace {

constexpr int historySize = 10'000;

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

// Newest first, a message every 40 s from four authors: every third holds
// markup, every fourth replies to the one before it and has reactions,
// every fifth has one picture and every seventh three.
QList<StoatMessage> history(const QStringList &pictures)
{
    QList<StoatMessage> list;
    const qint64 newest = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < historySize; ++i) {
        StoatMessage::Fields fields;
        fields.id = ulidAt(newest - qint64(i) * 40'000, quint64(historySize - i));
        fields.channelId = QStringLiteral("C1");
        fields.authorId = QStringLiteral("U%1").arg(i % 4);
        fields.content = i % 3 == 0
            ? QStringLiteral("**第 %1 条** 有 *格式* 的 `代码`\n> 引用一行\n- 列表一\n- 列表二")
                  .arg(historySize - i)
            : QStringLiteral("第 %1 条消息，说点什么吧").arg(historySize - i);
        if (i % 4 == 0 && i + 1 < historySize) {
            fields.replies
                = { ulidAt(newest - qint64(i + 1) * 40'000, quint64(historySize - i - 1)) };
            fields.reactions = { { QStringLiteral("👍"), { QStringLiteral("U1") } } };
        }
        const int pictureCount = i % 7 == 0 ? 3 : i % 5 == 0 ? 1 : 0;
        for (int p = 0; p < pictureCount; ++p)
            fields.attachments.append(StoatAttachment(
                { QStringLiteral("A%1-%2").arg(i).arg(p), QStringLiteral("p.png"),
                  QStringLiteral("image/png"), pictures.at((i + p) % pictures.size()) }));
        list.append(StoatMessage(std::move(fields)));
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 1;

    QTemporaryDir folder;
    QStringList pictures;
    for (int i = 0; i < 6; ++i) {
        QImage image(i % 2 ? 800 : 1200, i % 2 ? 1000 : 700, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 60, 160, 200));
        pictures.append(folder.filePath(QStringLiteral("p%1.png").arg(i)));
        image.save(pictures.constLast());
    }

    testing::QmlHarness harness;
    ChatTimelineModel model;
    model.resetTo(history(pictures));
    harness.engine().rootContext()->setContextProperty(QStringLiteral("timelineModel"), &model);
    QQmlComponent component(&harness.engine());
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import Zuvo
ApplicationWindow {
    width: 720; height: 640; visible: true
    color: ZuvoTheme.surface
    property alias list: list
    ListView {
        id: list
        anchors.fill: parent
        model: timelineModel
        verticalLayoutDirection: ListView.BottomToTop
        reuseItems: true
        delegate: MessageRow {
            width: ListView.view.width
            composer: null
            session: null
        }
    }
}
)",
                      QUrl(QStringLiteral("qrc:/bench/Rows.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *list = window->property("list").value<QQuickItem *>();
    bool swapped = false;
    QObject::connect(window.get(), &QQuickWindow::afterFrameEnd, [&swapped] { swapped = true; });

    for (int run = 0; run < runs; ++run) {
        std::vector<double> frames;
        list->setProperty("contentY",
                          list->property("originY").toReal()
                              + list->property("contentHeight").toReal());
        for (int step = 0; step < 60'000; ++step) {
            const qreal y = list->property("contentY").toReal();
            const qreal top = list->property("originY").toReal();
            if (y <= top + 1)
                break;
            QElapsedTimer timer;
            timer.start();
            swapped = false;
            list->setProperty("contentY", std::max(top, y - 120));
            window->requestUpdate();
            while (!swapped)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(frames.begin(), frames.end());
        if (frames.empty())
            return 1;
        std::printf("run %d: %zu frames, p50 %.1f ms, p99 %.1f ms\n", run + 1, frames.size(),
                    frames[frames.size() / 2],
                    frames[std::min(frames.size() - 1, frames.size() * 99 / 100)]);
    }
    // Pictures still on their way finish before the engine goes.
    while (CachedImageProvider::unfinishedCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return 0;
}
