#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace zuvo {

// Paints the QR code of a text: dark modules on a transparent ground (the
// card behind it gives the light colour), scaled to the item's square. No
// text, or text too long for any QR version, paints nothing.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // Modules along one side; 0 when there is no code.
    int moduleCount() const { return m_size; }
    // Whether the module at (x, y) is dark; false outside the code.
    bool isDark(int x, int y) const;
    // Where module (x, y) is painted, in item coordinates.
    QRectF moduleRect(int x, int y) const;

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void colorChanged();

private:
    QString m_text;
    QColor m_color = Qt::black;
    int m_size = 0;
    std::vector<bool> m_modules;
};

} // namespace zuvo
