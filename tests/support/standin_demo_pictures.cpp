/*
 * Paints a few images in memory, encodes them as PNG and posts them with two other files as the
 * newest lounge messages. seedDemoPictures finds the authors and the channel by name in the
 * finished world, so those names have to match the ones the world was built with. Sender then puts
 * each file into the uploads of the spaces object and adds a message to the chat whose attachments
 * refer to those uploads by id. Nothing is written back to the world.
 */
#include "standin_demo_pictures.h"

#include "standin_chat.h"
#include "standin_spaces.h"
#include "ulid_test_utils.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A missing key and a value that is not a string both give an empty string, so callers need no
// check of their own; direct messages, for instance, have no "name" and simply fail to match.
QString textOf(const json::object &object, std::string_view key)
{
    const json::value *value = object.if_contains(key);
    return value && value->is_string() ? QString::fromStdString(std::string(value->get_string()))
                                       : QString();
}

// The first match in list order wins. With no match the id is empty, and seedDemoPictures would
// pass that on unchecked as the author or channel, so a renamed user or channel must be renamed
// here too.
QString idWhere(const QList<json::object> &objects, std::string_view key, const QString &value)
{
    for (const json::object &object : objects) {
        if (textOf(object, key) == value)
            return textOf(object, "_id");
    }
    return {};
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer, unlike a file, has no suffix to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// A mountain view at dusk, wider than high.
QImage mountains()
{
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    sky.setColorAt(0.6, QColor(0xf4, 0xa2, 0x61));
    sky.setColorAt(1, QColor(0xe7, 0x6f, 0x51));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xe8, 0xa3));
    // Drawn before the ridges so that they cover its foot: the disc reaches down to y 430, while
    // the back ridge stands at about y 418 below its centre.
    painter.drawEllipse(QPointF(860, 360), 70, 70);
    const QColor ranges[]
        = { QColor(0x52, 0x4a, 0x6e), QColor(0x33, 0x2f, 0x4a), QColor(0x1d, 0x1b, 0x2c) };
    // Back to front, each layer lower and darker than the one before, and each painted over the
    // last.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath ridge;
        ridge.moveTo(0, 800);
        // The base lines are 470, 560 and 650. Points alternate between a valley 20 above the base
        // and a peak 140, 110 or 80 above it. Adding the layer to the index shifts the pattern by
        // one step, so at x = 150 layer 0 has a peak (330) and layer 1 a valley (540).
        const int base = 470 + layer * 90;
        for (int x = 0; x <= 1200; x += 150)
            ridge.lineTo(x, base - ((x / 150 + layer) % 2 ? 140 - layer * 30 : 20));
        ridge.lineTo(1200, 800);
        painter.setBrush(ranges[layer]);
        painter.drawPath(ridge);
    }
    return image;
}

// A book cover in the given colours, higher than wide. Shapes only: the
// stand-in runs without a GUI application, so without fonts.
QImage bookCover(QColor background, QColor accent)
{
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 40, 800), background.darker(130));
    painter.fillRect(QRect(110, 120, 420, 24), background.lighter(160));
    painter.fillRect(QRect(170, 170, 300, 16), background.lighter(140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(QPointF(330, 480), 150, 150);
    return image;
}

struct DemoFile
{
    QString filename;
    QByteArray contentType;
    QByteArray bytes;
};

// Holds references to the chat and the spaces, so it must not outlive either. One object serves
// one channel.
class Sender
{
public:
    Sender(StandinChat &chat, StandinSpaces &spaces, QString channel)
        : m_chat(chat), m_spaces(spaces), m_channel(std::move(channel))
    { }

    // A message written the given minutes ago, its files stored first.
    void send(const QString &author, const QString &content, qint64 minutesAgo,
              const QList<DemoFile> &files)
    {
        json::array attachments;
        for (const DemoFile &file : files) {
            // The same id goes into the stored upload and into the attachment entry; it is what
            // ties the message to its bytes.
            const QString id = StandinSpaces::newId();
            m_spaces.uploads.append(
                { QStringLiteral("attachments"),
                  id,
                  { "file", file.filename.toUtf8(), file.contentType, file.bytes } });
            attachments.push_back({ { "_id", utf8(id) },
                                    { "tag", "attachments" },
                                    { "filename", utf8(file.filename) },
                                    { "content_type", file.contentType.toStdString() },
                                    { "size", file.bytes.size() } });
        }
        // The serial grows with each message, so the ids differ even for messages sent within the
        // same minute.
        const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-minutesAgo * 60);
        m_chat.addMessage({ { "_id", utf8(ulidAt(at, ++m_serial)) },
                            { "channel", utf8(m_channel) },
                            { "author", utf8(author) },
                            { "content", utf8(content) },
                            { "attachments", std::move(attachments) } });
    }

private:
    StandinChat &m_chat;
    StandinSpaces &m_spaces;
    QString m_channel;
    quint64 m_serial = 0;
};

} // namespace

void seedDemoPictures(const DemoWorld &world, StandinChat &chat, StandinSpaces &spaces)
{
    const QString lin = idWhere(world.users, "username", QStringLiteral("林小雨"));
    const QString chen = idWhere(world.users, "username", QStringLiteral("陈大文"));
    Sender lounge(chat, spaces, idWhere(world.channels, "name", QStringLiteral("闲聊")));

    // The world's own lounge messages end 5 minutes ago, so 4, 3 and 2 keep these after them and
    // in order.
    lounge.send(lin, QStringLiteral("周末爬山拍的，山顶的日落 ⛰️"), 4,
                { { QStringLiteral("日落.png"), "image/png", png(mountains()) } });
    lounge.send(chen, QStringLiteral("这期读书会的三本书"), 3,
                { { QStringLiteral("活着.png"), "image/png",
                    png(bookCover(QColor(0x26, 0x46, 0x53), QColor(0xe9, 0xc4, 0x6a))) },
                  { QStringLiteral("围城.png"), "image/png",
                    png(bookCover(QColor(0x8d, 0x2c, 0x2c), QColor(0xf4, 0xa2, 0x61))) },
                  { QStringLiteral("边城.png"), "image/png",
                    png(bookCover(QColor(0x2a, 0x9d, 0x8f), QColor(0xe7, 0x6f, 0x51))) } });
    // Neither file has real content: the video is 2048 zero bytes and the document just 15 bytes
    // of header. The name, type and size in the attachment are what there is to show.
    lounge.send(chen, QStringLiteral("上次分享的录像和书单"), 2,
                { { QStringLiteral("读书会录像.mp4"), "video/mp4", QByteArray(2048, '\0') },
                  { QStringLiteral("书单.pdf"), "application/pdf",
                    QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") } });
}

} // namespace zuvo::testing
