/*
 * Draws a named icon by wrapping its stored outline in a small SVG document and handing that to a
 * renderer. A change of name or colour rebuilds the document and schedules a repaint; painting
 * then only renders what was loaded last. An unknown name leaves the renderer without a valid
 * document, and painting checks for that. The outline table is constant and shared by all icons,
 * while each icon has its own renderer.
 */
#include "core/widgets/zuvo_icon.h"

#include <QPainter>

namespace zuvo {

namespace {

// One entry of the table below. Both pointers refer to string literals, which live as long as the
// program, so nothing here is owned or freed.
struct IconOutline
{
    const char *name;
    // Goes unescaped into a quoted SVG attribute, so it must hold path data only, with no quotes
    // or angle brackets.
    const char *path;
};

// Outlines on a 24 × 24 grid, filled with the icon colour.
constexpr IconOutline outlines[] = {
    { "send", "M2.01 21L23 12 2.01 3 2 10l15 2-15 2z" },
    { "reply", "M10 9V5l-7 7 7 7v-4.1c5 0 8.5 1.6 11 5.1-1-5-4-10-11-11z" },
    { "edit",
      "M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04c.39-.39.39-1.02 "
      "0-1.41l-2.34-2.34c-.39-.39-1.02-.39-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z" },
    { "check", "M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z" },
    { "thumb_up",
      "M13.11 5.72l-.57 2.89c-.12.59.04 1.2.42 1.66.38.46.94.73 1.54.73H20v1.08L17.43 "
      "18H9.34c-.18 0-.34-.16-.34-.34V10.1l4.11-4.38M14 2L7.59 8.41C7.21 8.79 7 9.3 7 "
      "9.83v7.83C7 18.95 8.05 20 9.34 20h8.1c.71 0 1.36-.37 1.72-.97l2.67-6.15c.11-.25."
      "17-.52.17-.8V11c0-1.1-.9-2-2-2h-5.5l.92-4.65c.05-.22.02-.46-.08-.66-.23-.45-.52-."
      "86-.88-1.22L14 2zM4 9H2v11h2c.55 0 1-.45 1-1v-9c0-.55-.45-1-1-1z" },
    { "content_copy",
      "M16 1H4c-1.1 0-2 .9-2 2v14h2V3h12V1zm3 4H8c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h11c1.1 "
      "0 2-.9 2-2V7c0-1.1-.9-2-2-2zm0 16H8V7h11v14z" },
    { "error",
      "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm1 "
      "15h-2v-2h2v2zm0-4h-2V7h2v6z" },
    { "group",
      "M16 11c1.66 0 2.99-1.34 2.99-3S17.66 5 16 5c-1.66 0-3 1.34-3 3s1.34 3 3 3zm-8 0c1.66 0 "
      "2.99-1.34 2.99-3S9.66 5 8 5C6.34 5 5 6.34 5 8s1.34 3 3 3zm0 2c-2.33 0-7 1.17-7 "
      "3.5V19h14v-2.5c0-2.33-4.67-3.5-7-3.5zm8 "
      "0c-.29 0-.62.02-.97.05 1.16.84 1.97 1.97 1.97 3.45V19h6v-2.5c0-2.33-4.67-3.5-7-3.5z" },
    { "remove", "M19 13H5v-2h14v2z" },
    { "crop_square",
      "M18 4H6c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zm0 "
      "14H6V6h12v12z" },
    { "filter_none",
      "M3 5H1v16c0 1.1.9 2 2 2h16v-2H3V5zm18-4H7c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 "
      "2-2V3c0-1.1-.9-2-2-2zm0 16H7V3h14v14z" },
    { "close",
      "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
      "17.59 13.41 12z" },
    { "arrow_back", "M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z" },
    { "download", "M5 20h14v-2H5v2zM19 9h-4V3H9v6H5l7 7 7-7z" },
    { "play_arrow", "M8 5v14l11-7z" },
    // A page with a folded corner.
    { "insert_drive_file",
      "M6 2h8l6 6v12c0 1.1-.9 2-2 2H6c-1.1 0-2-.9-2-2V4c0-1.1.9-2 2-2zm7 "
      "1.5V9h5.5z" },
    // A picture frame with a crack through it.
    { "broken_image", "M3 3h18v8l-3-3-4 4-3-3-3 3-5-1V3zm0 11l5 1 3-3 3 3 4-4 3 3v7H3v-7z" },
    { "system_update",
      "M17 1.01L7 1c-1.1 0-2 .9-2 2v18c0 1.1.9 2 2 2h10c1.1 0 2-.9 2-2V3c0-1.1-.9-1.99-2-1.99zM17 "
      "19H7V5h10v14zm-1-6h-3V8h-2v5H8l4 4 4-4z" },
    { "phone_iphone",
      "M15.5 1h-8C6.12 1 5 2.12 5 3.5v17C5 21.88 6.12 23 7.5 23h8c1.38 0 2.5-1.12 2.5-2.5v-17C18 "
      "2.12 16.88 1 15.5 1zm-4 21c-.83 0-1.5-.67-1.5-1.5s.67-1.5 1.5-1.5 1.5.67 1.5 1.5-.67 "
      "1.5-1.5 "
      "1.5zm4.5-4H7V4h9v14z" },
    { "check_circle",
      "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm-2 15l-5-5 1.41-1.41L10 "
      "14.17l7.59-7.59L19 8l-9 9z" },
    { "message",
      "M20 2H4c-1.1 0-1.99.9-1.99 2L2 22l4-4h14c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-2 "
      "12H6v-2h12v2zm0-3H6V9h12v2zm0-3H6V6h12v2z" },
    { "person",
      "M12 12c2.21 0 4-1.79 4-4s-1.79-4-4-4-4 1.79-4 4 1.79 4 4 4zm0 2c-2.67 0-8 1.34-8 "
      "4v2h16v-2c0-2.66-5.33-4-8-4z" },
    { "lock",
      "M18 8h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 6v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2h12c1.1 0 2-.9 "
      "2-2V10c0-1.1-.9-2-2-2zm-6 9c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zm3.1-9H8.9V6c0-1.71 "
      "1.39-3.1 3.1-3.1 1.71 0 3.1 1.39 3.1 3.1v2z" },
    { "dns",
      "M20 13H4c-.55 0-1 .45-1 1v6c0 .55.45 1 1 1h16c.55 0 1-.45 1-1v-6c0-.55-.45-1-1-1zM7 19c-1.1 "
      "0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zM20 3H4c-.55 0-1 .45-1 1v6c0 .55.45 1 1 1h16c.55 0 "
      "1-.45 1-1V4c0-.55-.45-1-1-1zM7 9c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2z" },
    { "keyboard_arrow_up", "M7.41 15.41L12 10.83l4.59 4.58L18 14l-6-6-6 6z" },
    { "keyboard_arrow_down", "M7.41 8.59L12 13.17l4.59-4.58L18 10l-6 6-6-6 1.41-1.41z" },
    { "refresh",
      "M17.65 6.35C16.2 4.9 14.21 4 12 4c-4.42 0-7.99 3.58-7.99 8s3.57 8 7.99 8c3.73 0 6.84-2.55 "
      "7.73-6h-2.08c-.82 2.33-3.04 4-5.65 4-3.31 0-6-2.69-6-6s2.69-6 6-6c1.66 0 3.14.69 4.22 "
      "1.78L13 11h7V4l-2.35 2.35z" },
    { "search",
      "M15.5 14h-.79l-.28-.27C15.41 12.59 16 11.11 16 9.5 16 5.91 13.09 3 9.5 3S3 5.91 3 9.5 5.91 "
      "16 9.5 16c1.61 0 3.09-.59 4.23-1.57l.27.28v.79l5 4.99L20.49 19l-4.99-5zm-6 0C7.01 14 5 "
      "11.99 5 9.5S7.01 5 9.5 5 14 7.01 14 9.5 11.99 14 9.5 14z" },
    { "cancel",
      "M12 2C6.47 2 2 6.47 2 12s4.47 10 10 10 10-4.47 10-10S17.53 2 12 2zm5 13.59L15.59 17 12 "
      "13.41 8.41 17 7 15.59 10.59 12 7 8.41 8.41 7 12 10.59 15.59 7 17 8.41 13.41 12 17 15.59z" },
    { "outlined_flag", "M14 6l-1-2H5v17h2v-7h5l1 2h7V6h-6zm4 8h-4l-1-2H7V6h5l1 2h5v6z" },
    { "block",
      "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zM4 12c0-4.42 3.58-8 8-8 "
      "1.85 0 3.55.63 4.9 1.69L5.69 16.9C4.63 15.55 4 13.85 4 12zm8 8c-1.85 "
      "0-3.55-.63-4.9-1.69L18.31 "
      "7.1C19.37 8.45 20 10.15 20 12c0 4.42-3.58 8-8 8z" },
    { "lock_open",
      "M12 17c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zm6-9h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 "
      "6h1.9c0-1.71 1.39-3.1 3.1-3.1 1.71 0 3.1 1.39 3.1 3.1v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 "
      "2h12c1.1 0 2-.9 2-2V10c0-1.1-.9-2-2-2zm0 12H6V10h12v10z" },
    { "content_copy",
      "M16 1H4c-1.1 0-2 .9-2 2v14h2V3h12V1zm3 4H8c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h11c1.1 0 2-.9 "
      "2-2V7c0-1.1-.9-2-2-2zm0 16H8V7h11v14z" },
    { "check_circle_outline",
      "M16.59 7.58L10 14.17l-3.59-3.58L5 12l5 5 8-8zM12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 "
      "10-10S17.52 2 12 2zm0 18c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8z" },
};

} // namespace

ZuvoIcon::ZuvoIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    // The outlines have curves and slanted edges, which would look jagged without smoothing.
    setAntialiasing(true);
}

// Searches the table from the top and returns the first entry whose name matches exactly,
// including case. An empty result is how callers recognise an unknown name, so an entry with an
// empty path would count as unknown too.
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
    // Setting the same name again neither rebuilds the document nor emits a signal, which also
    // stops a binding from looping.
    if (m_name == name)
        return;
    m_name = name;
    // Comes after the new name is stored, because reload() reads the member, and before the
    // signal, so that listeners find the renderer already up to date.
    reload();
    emit nameChanged();
}

void ZuvoIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    // The colour is written into the SVG text itself, so a repaint alone would still show the old
    // one.
    reload();
    emit colorChanged();
}

bool ZuvoIcon::isKnown() const
{
    // Looks the name up afresh instead of asking the renderer, so the answer depends on the name
    // alone and changes only when nameChanged is emitted.
    return !pathData(m_name).isEmpty();
}

// Rebuilds the renderer's document from the current name and colour. Both setters call it after
// storing their value, and it is safe to repeat, as it reads only those two members.
void ZuvoIcon::reload()
{
    const QByteArray path = pathData(m_name);
    if (path.isEmpty()) {
        // Loading empty data leaves the renderer invalid, so paint() draws nothing. Without this
        // the previous icon would stay visible under an unknown name.
        m_renderer.load(QByteArray());
    } else {
        // HexRgb leaves out the alpha channel, so opacity goes in as a separate attribute. Red
        // with an alpha of 128 out of 255 becomes fill "#ff0000" with fill-opacity "0.502". The
        // viewBox matches the 24 × 24 grid of the outlines; another size would crop or shrink
        // them.
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                               "<path fill=\""
            + m_color.name(QColor::HexRgb).toLatin1() + "\" fill-opacity=\""
            + QByteArray::number(m_color.alphaF(), 'f', 3) + "\" d=\"" + path + "\"/></svg>";
        m_renderer.load(svg);
    }
    // Needed in both cases, as an icon that has just become unknown must be wiped from the screen
    // as well.
    update();
}

void ZuvoIcon::paint(QPainter *painter)
{
    // The viewBox is mapped onto the whole item: at 48 × 48 the grid point (12, 12) lands on (24,
    // 24). The size is read on each paint, so resizing needs no reload.
    if (m_renderer.isValid())
        m_renderer.render(painter, QRectF(0, 0, width(), height()));
}

} // namespace zuvo
