#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace zuvo {

// A decoded picture, or why there is none.
struct DecodedPicture
{
    QImage image;
    QString error;
};

// Decodes a picture, scaled down to fit a valid requested size (keeping its
// shape; a smaller picture keeps its size). Pure and blocking: the image
// provider runs it on its worker threads.
DecodedPicture decodePicture(QIODevice *device, const QSize &requestedSize);

} // namespace zuvo
