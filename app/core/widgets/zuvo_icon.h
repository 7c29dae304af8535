#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QSvgRenderer>

namespace zuvo {

// A single-colour icon from the application's small set, drawn from its
// vector outline at any size in any colour. Unknown names draw nothing.
class ZuvoIcon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool known READ isKnown NOTIFY nameChanged)

public:
    explicit ZuvoIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isKnown() const;

    void paint(QPainter *painter) override;

    // The outline (SVG path data on a 24 × 24 grid) of a named icon, empty
    // when there is none.
    static QByteArray pathData(const QString &name);

signals:
    void nameChanged();
    void colorChanged();

private:
    void reload();

    QString m_name;
    QColor m_color = Qt::black;
    QSvgRenderer m_renderer;
};

} // namespace zuvo
