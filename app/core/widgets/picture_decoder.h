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

// Decodes a picture, scaled down (keeping its shape) to fit the sides of the
// requested size that are above 0: (560, 0) bounds the width alone, an
// invalid size nothing. A smaller picture keeps its size. Pure and blocking:
// the image provider runs it on its worker threads.
DecodedPicture decodePicture(QIODevice *device, const QSize &requestedSize);

} // namespace zuvo
