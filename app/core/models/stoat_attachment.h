#pragma once

#include <QObject>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

namespace zuvo {

// A file attached to a message.
class StoatAttachment
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString filename READ filename CONSTANT)
    Q_PROPERTY(QString contentType READ qmlContentType CONSTANT)
    Q_PROPERTY(QString localPath READ qmlLocalPath CONSTANT)
    Q_PROPERTY(bool isImage READ isImage CONSTANT)
    Q_PROPERTY(bool isVideo READ isVideo CONSTANT)
    Q_PROPERTY(bool isAudio READ isAudio CONSTANT)

public:
    struct Fields
    {
        QString id; // the file service's id
        QString filename = QStringLiteral("file");
        std::optional<QString> contentType; // a MIME type
        std::optional<QString> localPath; // only on attachments of a local message
    };

    StoatAttachment();
    explicit StoatAttachment(Fields fields);

    static StoatAttachment fromJson(const boost::json::object &json);
    static StoatAttachment fromJson(const boost::json::value &json);

    const QString &id() const { return d->id; }
    const QString &filename() const { return d->filename; }
    const std::optional<QString> &contentType() const { return d->contentType; }
    const std::optional<QString> &localPath() const { return d->localPath; }
    const Fields &fields() const { return *d; }

    bool isImage() const;
    bool isVideo() const;
    // Also true for a known audio file name without an audio content type:
    // voice messages are recognised by their extension.
    bool isAudio() const;

    bool isSameAs(const StoatAttachment &other) const { return d == other.d; }

private:
    QString qmlContentType() const { return d->contentType.value_or(QString()); }
    QString qmlLocalPath() const { return d->localPath.value_or(QString()); }

    std::shared_ptr<const Fields> d;
};

} // namespace zuvo
