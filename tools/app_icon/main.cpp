// Writes the Windows program's icon, runner/windows/zuvo_app.ico, from the
// application's logo: six 32-bit images of 16 to 256 pixels square, each
// stored as PNG (as Windows reads icons since Vista). Run
//   zuvo_app_icon app/assets/images/zuvo_logo.jpg runner/windows/zuvo_app.ico
// after the logo changes; the test tst_app_icon tells when that is due.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cstdio>

namespace {

constexpr int sizes[] = { 16, 32, 48, 64, 128, 256 };

void appendLittleEndian16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLittleEndian32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zuvo_app_icon LOGO ICON\n");
        return 2;
    }
    const QImage logo
        = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (logo.isNull()) {
        std::fprintf(stderr, "zuvo_app_icon: cannot read %s\n", argv[1]);
        return 1;
    }

    QList<QByteArray> images;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "PNG");
        images.append(png);
    }

    // Header, then one 16-byte directory entry per image, then the images.
    QByteArray icon;
    appendLittleEndian16(icon, 0); // reserved
    appendLittleEndian16(icon, 1); // an icon, not a cursor
    appendLittleEndian16(icon, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        icon.append(char(size == 256 ? 0 : size)); // 0 stands for 256
        icon.append(char(size == 256 ? 0 : size));
        icon.append(char(0)); // no palette
        icon.append(char(0)); // reserved
        appendLittleEndian16(icon, 1); // planes
        appendLittleEndian16(icon, 32); // bits per pixel
        appendLittleEndian32(icon, quint32(images[i].size()));
        appendLittleEndian32(icon, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        icon.append(image);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(icon) != icon.size()) {
        std::fprintf(stderr, "zuvo_app_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
