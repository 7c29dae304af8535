#include "core/widgets/picture_decoder.h"

#include <QImageReader>
#include <algorithm>

namespace zuvo {

namespace {

// The size to decode to: size scaled down, keeping its shape, to fit the
// sides of requestedSize that are above 0 (a side of 0 or less sets no
// bound); a picture within them keeps its size.
QSize boundedSize(const QSize &size, const QSize &requestedSize)
{
    qreal scale = 1.0;
    if (requestedSize.width() > 0 && size.width() > requestedSize.width())
        scale = std::min(scale, qreal(requestedSize.width()) / size.width());
    if (requestedSize.height() > 0 && size.height() > requestedSize.height())
        scale = std::min(scale, qreal(requestedSize.height()) / size.height());
    if (scale >= 1.0)
        return size;
    return { std::max(1, qRound(size.width() * scale)),
             std::max(1, qRound(size.height() * scale)) };
}

} // namespace

DecodedPicture decodePicture(QIODevice *device, const QSize &requestedSize)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    // Formats that tell their size up front decode straight to the smaller one.
    const QSize size = reader.size();
    if (size.isValid() && boundedSize(size, requestedSize) != size)
        reader.setScaledSize(boundedSize(size, requestedSize));
    DecodedPicture picture { reader.read(), {} };
    if (picture.image.isNull()) {
        picture.error = reader.errorString();
        return picture;
    }
    const QSize bounded = boundedSize(picture.image.size(), requestedSize);
    if (bounded != picture.image.size())
        picture.image
            = picture.image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace zuvo
