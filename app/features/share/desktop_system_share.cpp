/*
 * Both tasks share by handing a URL to the desktop: a text is packed into a mailto URL, while
 * files are first written to disk and then opened by their local file URLs. Each path ends in
 * open(), which turns a refusal into an exception. An awaited task that ends normally therefore
 * means that the desktop accepted each URL, not that anything was sent.
 */
#include "features/share/desktop_system_share.h"

#include "core/storage/file_saver.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <stdexcept>

namespace zuvo {

namespace {

void open(const QUrl &url)
{
    if (!QDesktopServices::openUrl(url))
        throw std::runtime_error("no program opens " + url.scheme().toStdString() + " links");
}

} // namespace

QCoro::Task<void> DesktopSystemShare::shareText(QString text, QString subject, QRect)
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    // Percent-encoding keeps the user's own & and = from splitting the query: "a&b" travels as
    // "a%26b".
    mail.setQuery(QString::fromLatin1("subject=" + QUrl::toPercentEncoding(subject)
                                      + "&body=" + QUrl::toPercentEncoding(text)));
    open(mail);
    co_return;
}

QCoro::Task<void> DesktopSystemShare::shareFiles(QList<SharedFile> files, QRect)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                      + QStringLiteral("/shared"));
    if (!folder.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create " + folder.path().toStdString());
    // Files are handled one by one, so a failure leaves the earlier ones written and opened.
    for (const SharedFile &file : files) {
        // Only the name's last part: it must not lead out of the folder.
        const QString path = folder.filePath(QFileInfo(file.name).fileName());
        QString error;
        if (!saveFile(path, file.bytes, &error))
            throw std::runtime_error("cannot write " + path.toStdString() + ": "
                                     + error.toStdString());
        open(QUrl::fromLocalFile(path));
    }
    co_return;
}

} // namespace zuvo
