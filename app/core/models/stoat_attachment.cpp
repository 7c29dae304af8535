/*
 * Builds attachments from JSON and sorts them into image, video or audio by content type, with the
 * file name as a second hint for audio.
 */
#include "core/models/stoat_attachment.h"

#include "core/models/json_reader.h"

#include <QRegularExpression>

namespace zuvo {

StoatAttachment::StoatAttachment()
{
    static const std::shared_ptr<const Fields> empty = std::make_shared<const Fields>();
    d = empty;
}

StoatAttachment::StoatAttachment(Fields fields)
    : d(std::make_shared<const Fields>(std::move(fields)))
{ }

StoatAttachment StoatAttachment::fromJson(const boost::json::object &json)
{
    // Values of other kinds are converted, so an id of 12 becomes "12". The local path is not read
    // from JSON.
    return StoatAttachment(Fields {
        .id = json::convertedText(json, "_id", QString()),
        .filename = json::convertedText(json, "filename", QStringLiteral("file")),
        .contentType = json::convertedText(json, "content_type"),
        .localPath = std::nullopt,
    });
}

StoatAttachment StoatAttachment::fromJson(const boost::json::value &json)
{
    return fromJson(json::asObject(json));
}

bool StoatAttachment::isImage() const
{
    // The prefix is case-sensitive, and a missing type counts as no image.
    return d->contentType.value_or(QString()).startsWith(u"image/");
}

bool StoatAttachment::isVideo() const
{
    return d->contentType.value_or(QString()).startsWith(u"video/");
}

bool StoatAttachment::isAudio() const
{
    // Anchored at the very end: "VOICE.M4A" matches, "a.mp3.txt" does not.
    static const QRegularExpression audioName(
        QStringLiteral("\\.(m4a|aac|mp3|wav|ogg|flac|opus)\\z"),
        QRegularExpression::CaseInsensitiveOption);
    // The name counts whatever the type says, so "clip.ogg" typed video/ogg is both video and
    // audio.
    return d->contentType.value_or(QString()).startsWith(u"audio/")
        || audioName.match(d->filename).hasMatch();
}

} // namespace zuvo
