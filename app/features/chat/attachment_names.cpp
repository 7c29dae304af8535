/*
 * Judges files by their names and leading bytes alone, without opening them. The picture and
 * content type functions share extensionOf, and the two voice functions form a pair: what
 * voiceMessageName writes has to keep matching the pattern in voiceMessageSeconds.
 */
#include "features/chat/attachment_names.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The result has no dot and is lower case: "a.tar.GZ" gives "gz", while "notes" and "notes."
    // give an empty string.
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool signatureAt(QByteArrayView bytes, QByteArrayView signature, qsizetype offset)
{
    // The size is tested first because sliced must not reach past the end; "WEBP" at offset 8
    // needs at least 12 bytes.
    return bytes.size() >= offset + signature.size()
        && bytes.sliced(offset, signature.size()) == signature;
}

} // namespace

QString contentTypeForName(const QString &fileName)
{
    static const QStringList pictures {
        u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s, u"bmp"_s
    };
    static const QStringList videos { u"mp4"_s, u"mov"_s, u"mkv"_s, u"webm"_s, u"avi"_s };
    const QString extension = extensionOf(fileName);
    if (pictures.contains(extension))
        return u"image/*"_s;
    if (videos.contains(extension))
        return u"video/*"_s;
    return u"application/octet-stream"_s;
}

QString sniffImageExtension(QByteArrayView bytes, const QString &fileName)
{
    if (signatureAt(bytes, "\xFF\xD8\xFF", 0))
        return u".jpg"_s;
    if (signatureAt(bytes, "\x89PNG", 0))
        return u".png"_s;
    if (signatureAt(bytes, "GIF8", 0))
        return u".gif"_s;
    // RIFF also opens other formats, such as WAV and AVI, so the form type at byte 8 has to match
    // too.
    if (signatureAt(bytes, "RIFF", 0) && signatureAt(bytes, "WEBP", 8))
        return u".webp"_s;
    static const QStringList known { u"jpg"_s,  u"jpeg"_s, u"png"_s, u"gif"_s,
                                     u"webp"_s, u"heic"_s, u"heif"_s };
    const QString extension = extensionOf(fileName);
    // Reached only without a known signature, so bytes outrank the name: a JPEG called "x.png" has
    // already returned ".jpg".
    return known.contains(extension) ? u'.' + extension : u".jpg"_s;
}

QString voiceMessageName(int seconds)
{
    return u"voicemsg_"_s + QString::number(seconds) + u"s.m4a"_s;
}

std::optional<int> voiceMessageSeconds(const QString &fileName)
{
    static const QRegularExpression pattern(u"voicemsg_(\\d+)s"_s);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int seconds = match.captured(1).toInt(&ok);
    // Digits too large for an int make toInt fail, and the name then counts as having no duration.
    return ok ? std::optional(seconds) : std::nullopt;
}

QString minutesSeconds(qint64 seconds)
{
    // A negative duration shows as "0:00". There is no hour part: 3600 gives "60:00".
    seconds = std::max<qint64>(0, seconds);
    return QString::number(seconds / 60) + u':'
        + QString::number(seconds % 60).rightJustified(2, u'0');
}

} // namespace zuvo
