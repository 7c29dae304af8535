#include "standin_demo_discovery.h"

#include "config/built_in_settings.h"
#include "standin_admin.h"
#include "standin_server.h"
#include "standin_spaces.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <boost/json.hpp>

namespace json = boost::json;

namespace zuvo::testing {

namespace {

// Has to stay the same as the fixed part of the route registered below, or the cards point to
// paths that nothing answers.
const char *const imagePath = "/api/v1/public/discovery/images/";

// A soft two-colour picture with a few light circles, chosen by the file
// name. No text: the stand-in also runs without a GUI application.
QByteArray paintedPicture(const QString &file)
{
    static const QList<QPair<QColor, QColor>> palettes {
        { QColor(0xF5B700), QColor(0xE0701B) }, { QColor(0x4A90E2), QColor(0x7B5CD6) },
        { QColor(0x2FB58A), QColor(0x1D7A8C) }, { QColor(0xE2557A), QColor(0xF29E4C) },
        { QColor(0x5C6BC0), QColor(0x26A69A) },
    };
    // The hash decides palette, radii and heights, so a name gives the same picture at each
    // request. A hash of 1000 picks palette 0 (1000 % 5) and a first circle of radius 60 + 1000 %
    // 80 = 100 at height 90 + 1000 % 180 = 190.
    const size_t seed = qHash(file);
    const auto &[from, to] = palettes.at(int(seed % size_t(palettes.size())));
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    // Covers the whole image, which matters because a new QImage holds uninitialised pixels.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    // Circles at x = 120, 320 and 520 with alpha 40, 65 and 90. Shifting the hash by a different
    // amount for each circle varies size and height independently of the palette. Radii stay
    // within 60 to 139 and centres within 90 to 269.
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor(255, 255, 255, 40 + 25 * i));
        const int radius = 60 + int((seed >> (4 * i)) % 80);
        painter.drawEllipse(QPoint(120 + 200 * i, 90 + int((seed >> (3 * i)) % 180)), radius,
                            radius);
    }
    // Painting has to end before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An empty space id or a null image leaves its key out of the card, while an empty description is
// kept as an empty string.
json::object card(const char *title, const char *description, const std::string &spaceId,
                  const char *image)
{
    json::object object { { "title", title }, { "description", description } };
    if (!spaceId.empty())
        object["space_id"] = spaceId;
    if (image)
        object["image"] = std::string(imagePath) + image;
    return object;
}

} // namespace

void seedDemoDiscovery(const DemoWorld &world, StandinServer &server, StandinAdmin &admin,
                       StandinSpaces &spaces)
{
    // Stored under the id from the application's own settings, so a request for that banner id
    // finds this picture.
    spaces.uploads.append({ QStringLiteral("banners"),
                            QString(settings::officialSpaceBannerId),
                            { "file", "official-banner.png", "image/png",
                              paintedPicture(QStringLiteral("official")) } });
    // Relies on the order of the seeded spaces: the official one first, the reading club second.
    // With fewer than two spaces these lookups fail.
    const std::string official = world.servers.at(0).at("_id").as_string().c_str();
    const std::string books = world.servers.at(1).at("_id").as_string().c_str();
    // The key names the card's row and its place in it. The cards popular-2 and other-1 pass no
    // space id and so lead to no space.
    json::object cards {
        { "official-1", card("ZUVO 官方空间", "公告与活动", official, "official.png") },
        { "official-2", card("新手指南", "三分钟上手", official, "guide.png") },
        { "popular-1", card("周末读书会", "本周读《活着》", books, "books.png") },
        { "popular-2", card("夜聊电台", "每晚十点开播", {}, "radio.png") },
        { "ecosystem-cover", { { "image", std::string(imagePath) + "creators.png" } } },
        { "ecosystem-1",
          { { "creator_name", "林小雨" },
            { "description", "读书分享主播" },
            { "image", std::string(imagePath) + "lin.png" } } },
        { "ecosystem-2",
          { { "creator_name", "陈大文" },
            { "description", "周末户外领队" },
            { "image", std::string(imagePath) + "chen.png" } } },
        { "other-1", card("摄影爱好者", "分享每天的好照片", {}, "photo.png") },
        { "other-2", card("周末读书会", "", books, "books.png") },
    };
    admin.setDiscoveryCards(cards);
    // Any file name gets a picture, so a new card needs no new file. The handler captures nothing
    // and can outlive the arguments of this function.
    server.route("GET", QStringLiteral("/api/v1/public/discovery/images/:file"),
                 [](const StandinRequest &request) {
                     return StandinReply::raw(
                         paintedPicture(request.params.value(QStringLiteral("file"))), "image/png");
                 });
}

} // namespace zuvo::testing
