#include "core/widgets/zuvo_icon.h"

#include <QPainter>

namespace zuvo {

namespace {

struct IconOutline
{
    const char *name;
    const char *path;
};

// Outlines on a 24 × 24 grid, filled with the icon colour.
constexpr IconOutline outlines[] = {
    {"remove", "M19 13H5v-2h14v2z"},
    {"crop_square",
     "M18 4H6c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zm0 14H6V6h12v12z"},
    {"filter_none",
     "M3 5H1v16c0 1.1.9 2 2 2h16v-2H3V5zm18-4H7c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 "
     "2-2V3c0-1.1-.9-2-2-2zm0 16H7V3h14v14z"},
    {"close",
     "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
     "17.59 13.41 12z"},
    {"arrow_back", "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z"},
    {"download", "M5 20h14v-2H5v2zM19 9h-4V3H9v6H5l7 7 7-7z"},
    {"system_update",
     "M17 1.01L7 1c-1.1 0-2 .9-2 2v18c0 1.1.9 2 2 2h10c1.1 0 2-.9 2-2V3c0-1.1-.9-1.99-2-1.99zM17 "
     "19H7V5h10v14zm-1-6h-3V8h-2v5H8l4 4 4-4z"},
};

} // namespace

ZuvoIcon::ZuvoIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

QByteArray ZuvoIcon::pathData(const QString &name)
{
    for (const IconOutline &outline : outlines) {
        if (name == QLatin1String(outline.name))
            return QByteArray(outline.path);
    }
    return {};
}

void ZuvoIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    reload();
    emit nameChanged();
}

void ZuvoIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    reload();
    emit colorChanged();
}

bool ZuvoIcon::isKnown() const
{
    return !pathData(m_name).isEmpty();
}

void ZuvoIcon::reload()
{
    const QByteArray path = pathData(m_name);
    if (path.isEmpty()) {
        m_renderer.load(QByteArray());
    } else {
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                               "<path fill=\""
            + m_color.name(QColor::HexRgb).toLatin1() + "\" fill-opacity=\""
            + QByteArray::number(m_color.alphaF(), 'f', 3) + "\" d=\"" + path + "\"/></svg>";
        m_renderer.load(svg);
    }
    update();
}

void ZuvoIcon::paint(QPainter *painter)
{
    if (m_renderer.isValid())
        m_renderer.render(painter, QRectF(0, 0, width(), height()));
}

} // namespace zuvo
