// File uploads to the file service, each on a connection of its own.

#include "core/api/operation_errors.h"
#include "core/api/stoat_client.h"
#include "core/models/json_reader.h"
#include "core/net/one_shot_body.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QPointer>
#include <QScopeGuard>
#include <boost/json.hpp>

namespace zuvo {

namespace {

// By the extension alone (the text after the last "."), so that whole names
// the database knows ("README", "Makefile") do not count.
QByteArray mimeTypeOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return QByteArrayLiteral("application/octet-stream");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("file") + fileName.mid(dot), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name().toUtf8()
                                               : QByteArrayLiteral("application/octet-stream");
}

// The name goes inside a quoted header parameter: a quote or a line break
// in it would end the parameter or the header, so they are escaped the way
// browsers do.
QByteArray quotedFileName(const QString &fileName)
{
    QByteArray name = fileName.toUtf8();
    name.replace("\r\n", "%0D%0A").replace('\r', "%0D").replace('\n', "%0A").replace('"', "%22");
    return '"' + name + '"';
}

QString uploadedId(const boost::json::value &data)
{
    const std::optional<QString> id = json::strictText(json::asObject(data), "id");
    if (!id)
        throw JsonTypeError("the upload answer holds no \"id\"");
    return *id;
}

// The client is kept alive until its request is over. The file is closed
// then, however the request ended: Windows deletes no file that is still open,
// and the caller may delete it as soon as this returns.
QCoro::Task<QString> readUploadedId([[maybe_unused]] std::unique_ptr<HttpClient> client,
                                    QCoro::Task<HttpResponse> request, QPointer<QFile> file)
{
    const auto closeFile = qScopeGuard([file] {
        if (file)
            file->close();
    });
    const HttpResponse response = co_await std::move(request);
    co_return uploadedId(response.data);
}

QCoro::Task<QString> failedUpload(std::exception_ptr error)
{
    std::rethrow_exception(error);
    co_return QString();
}

// The request takes the token and limits that are set when it is issued.
QCoro::Task<QString> uploadTo(const StoatClient &stoat, const QString &tag, const QString &filePath,
                              const QString &fileName)
{
    auto form = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // Opened now, so the length is known before anything is sent and a
    // missing file sends nothing.
    auto *file = new QFile(filePath, form.get());
    if (!file->open(QIODevice::ReadOnly))
        return failedUpload(std::make_exception_ptr(FileReadError(filePath, file->errorString())));

    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, mimeTypeOf(fileName));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=\"file\"; filename=" + quotedFileName(fileName));
    // An upload goes out once, like every request that is not a read.
    part.setBodyDevice(new OneShotBody(file, form.get()));
    form->append(part);

    HttpOptions options = stoat.auth();
    options.withTimeouts(stoat.fileServiceTimeouts.upload);
    // No interceptors: a 401 here says nothing about the session.
    std::unique_ptr<HttpClient> client = stoat.freshClient({});
    QCoro::Task<HttpResponse> request = client->post(
        stoat.config().autumnBase() + QLatin1Char('/') + tag, std::move(form), std::move(options));
    return readUploadedId(std::move(client), std::move(request), QPointer<QFile>(file));
}

} // namespace

QCoro::Task<QString> StoatClient::uploadAttachment(QString filePath, QString fileName)
{
    return uploadTo(*this, QStringLiteral("attachments"), std::move(filePath), std::move(fileName));
}

QCoro::Task<QString> StoatClient::uploadAvatar(QString filePath, QString fileName)
{
    return uploadTo(*this, QStringLiteral("avatars"), std::move(filePath), std::move(fileName));
}

QCoro::Task<QString> StoatClient::uploadServerIcon(QString filePath, QString fileName)
{
    return uploadTo(*this, QStringLiteral("icons"), std::move(filePath), std::move(fileName));
}

QCoro::Task<QString> StoatClient::uploadServerBanner(QString filePath, QString fileName)
{
    return uploadTo(*this, QStringLiteral("banners"), std::move(filePath), std::move(fileName));
}

} // namespace zuvo
