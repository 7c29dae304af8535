#include "standin_demo_media.h"

#include "standin_chat.h"
#include "standin_demo.h"
#include "standin_demo_world.h"
#include "standin_spaces.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Fills the whole image first, since a new QImage is uninitialised, then lays a translucent circle
// over it and returns the encoded PNG.
QByteArray gradientPng(const QColor &from, const QColor &to)
{
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 320);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(340, 110), 70, 70);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Stores the bytes and returns the description that goes into a message. Upload and description
// share the id and the "attachments" tag; if they differed, the client couldn't fetch the file.
json::object attachment(DemoServer &demo, const QByteArray &bytes, const char *name,
                        const char *contentType)
{
    const QString id = StandinChat::nextId();
    demo.spaces().uploads.append({ QStringLiteral("attachments"), id,
                                   StandinFormPart { "file", name, contentType, bytes } });
    return { { "_id", id.toStdString() },
             { "tag", "attachments" },
             { "filename", name },
             { "content_type", contentType },
             { "size", bytes.size() } };
}

} // namespace

void seedDemoMedia(DemoServer &demo)
{
    const DemoWorld &world = demo.world();
    std::string lounge;
    for (const json::object &channel : world.channels) {
        const json::value *name = channel.if_contains("name");
        // A direct message may have no name, and a name that isn't a string compares as unequal,
        // so both are passed over.
        if (name && *name == "闲聊")
            lounge = std::string(channel.at("_id").as_string());
    }
    if (lounge.empty())
        return;
    // Sent by the author of the lounge's newest message, whose name its
    // preview shows.
    std::string peer = world.peerId.toStdString();
    // Runs to the end, so the last lounge message in the list wins; this takes the list to be
    // ordered from oldest to newest. The peer remains the sender when the lounge has no messages.
    for (const json::object &message : world.messages) {
        if (message.at("channel") == lounge.c_str())
            peer = std::string(message.at("author").as_string());
    }

    // Both uploads exist once this array is built, before the message that refers to them is
    // added.
    json::array pictures {
        attachment(demo, gradientPng(QColor(0x4F, 0x8C, 0xFF), QColor(0x9B, 0x5D, 0xE5)),
                   "晚霞.png", "image/png"),
        attachment(demo, gradientPng(QColor(0x2E, 0xC4, 0x8B), QColor(0xF5, 0xC2, 0x42)),
                   "草地.png", "image/png")
    };
    demo.chat().addMessage({ { "_id", StandinChat::nextId().toStdString() },
                             { "channel", lounge },
                             { "author", peer },
                             { "content", "周末拍的两张" },
                             { "attachments", pictures } });

    // Read from the Qt resources compiled into the program. If the clip isn't among them, the demo
    // keeps the picture message and goes without the voice message.
    QFile voice(QStringLiteral(":/standin/voicemsg_3s.m4a"));
    if (!voice.open(QIODevice::ReadOnly))
        return;
    // The content is empty because the clip is the whole message.
    demo.chat().addMessage(
        { { "_id", StandinChat::nextId().toStdString() },
          { "channel", lounge },
          { "author", peer },
          { "content", "" },
          { "attachments",
            json::array { attachment(demo, voice.readAll(), "voicemsg_3s.m4a", "audio/mp4") } } });
}

} // namespace zuvo::testing
