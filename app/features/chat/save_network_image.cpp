/*
 * Downloads one picture and passes its bytes on to be saved, with notices if wanted. The inner
 * coroutine throws when a request gets no answer or a status outside 200 to 299. The outer one
 * turns those exceptions, an empty body and a missing path into false, so a caller has a single
 * result to test.
 */
#include "features/chat/save_network_image.h"

#include "core/api/http_transport.h"
#include "core/net/connect_overrides.h"
#include "core/platform/platform_utils.h"
#include "core/widgets/snack_bar.h"
#include "features/chat/sniff_image_ext.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <stdexcept>
#include <string>

namespace zuvo {

namespace {

constexpr HttpTimeouts downloadTimeouts { std::chrono::seconds(15), std::chrono::seconds(15),
                                          std::chrono::seconds(30) };
// Larger than any picture the file service keeps.
constexpr qint64 maxPictureBytes = qint64(64) * 1024 * 1024;

QCoro::Task<QByteArray> download(QString url, QByteArray pinnedSha256)
{
    // Lives in the coroutine's frame, so it lasts until the awaited transfer is over, and it
    // shares no cookies or cache with other managers.
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(url) };
    connect_overrides::apply(request);
    const TransportResult result = co_await HttpTransport::perform(
        &network, request, "GET", {}, downloadTimeouts, pinnedSha256, maxPictureBytes);
    if (!result.answer)
        throw std::runtime_error("download failed: " + result.message.toStdString());
    // A 204 passes this test; its empty body is then caught by the caller's check for empty bytes.
    if (result.answer->statusCode < 200 || result.answer->statusCode > 299)
        throw std::runtime_error("download refused: " + std::to_string(result.answer->statusCode));
    co_return result.answer->body;
}

} // namespace

QCoro::Task<bool> saveNetworkImageToGallery(QObject *context, QString url, QString fileName,
                                            QByteArray pinnedSha256, bool showToast,
                                            std::shared_ptr<FileDialogs> dialogs)
{
    // The queue outlives the view that asked, so the notice still shows.
    const QPointer<SnackBar> notices = SnackBar::of(context);
    // The capture by reference relies on notices living in the same coroutine frame as the lambda.
    // The QPointer becomes null if the snack bar is destroyed during an await, and the text is
    // then dropped.
    auto notify = [&notices, showToast](const QString &text) {
        if (showToast && notices)
            notices->show(text);
    };
    try {
        const QByteArray bytes = co_await download(url, pinnedSha256);
        if (bytes.isEmpty()) {
            notify(QStringLiteral("图片下载失败"));
            co_return false;
        }
        const std::optional<QString> path
            = co_await saveImageToDisk(bytes, sniffImageExt(bytes, fileName), dialogs);
        if (!path)
            co_return false;
        notify(QStringLiteral("已保存到 ") + *path);
        co_return true;
    } catch (const std::exception &) {
        notify(QStringLiteral("保存失败，请稍后重试"));
        co_return false;
    }
}

} // namespace zuvo
