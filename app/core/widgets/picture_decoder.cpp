#include "core/widgets/picture_decoder.h"

#include <QImageReader>

namespace zuvo {

namespace {

bool exceeds(const QSize &size, const QSize &requestedSize)
{
    return requestedSize.isValid()
        && (size.width() > requestedSize.width() || size.height() > requestedSize.height());
}

} // namespace

DecodedPicture decodePicture(QIODevice *device, const QSize &requestedSize)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    // Formats that tell their size up front decode straight to the smaller one.
    const QSize size = reader.size();
    if (size.isValid() && exceeds(size, requestedSize))
        reader.setScaledSize(size.scaled(requestedSize, Qt::KeepAspectRatio));
    DecodedPicture picture { reader.read(), {} };
    if (picture.image.isNull())
        picture.error = reader.errorString();
    else if (exceeds(picture.image.size(), requestedSize))
        picture.image
            = picture.image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace zuvo
