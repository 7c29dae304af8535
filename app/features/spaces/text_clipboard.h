#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

// Puts text on the system clipboard (links and ids of the space sheets).
class TextClipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static void copy(const QString &text);
};

} // namespace zuvo
