/*
 * Holds one font scale and stores it as decimal text. The constructor reads nothing: the stored
 * value arrives only through restore(), which closes the gate while it reads, so a setScale() made
 * meanwhile waits and its value comes last.
 */
#include "state/local/font_scale_controller.h"

#include "state/fire_and_forget.h"
#include "state/local/stored_text.h"

#include <QPointer>
#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

FontScaleController::FontScaleController(SafeStorage storage, QObject *parent)
    : QObject(parent), m_storage(std::move(storage))
{ }

double FontScaleController::scaleFromStored(const QString &stored)
{
    bool ok = false;
    const double scale = stored.toDouble(&ok);
    // An out-of-range stored value falls back to 1.0 and is not moved to the nearest bound, as
    // setScale() does. The finite test is needed for NaN, which both range comparisons let
    // through.
    if (!ok || !std::isfinite(scale) || scale < minimumStoredScale || scale > maximumStoredScale)
        return 1.0;
    return scale;
}

QString FontScaleController::storedText(double scale)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, scale);
    // to_chars() writes the shortest text that reads back as the same double and adds no
    // terminator, hence the explicit length.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A whole number gets a fraction: 1 is stored as "1.0", while 1.25 and exponent forms stay as
    // they are.
    if (std::isfinite(scale) && !text.contains(u'.') && !text.contains(u'e'))
        text += ".0"_L1;
    return text;
}

QCoro::Task<void> FontScaleController::restore()
{
    QPointer<FontScaleController> self(this);
    m_restore.close();
    const std::optional<QString> stored
        = co_await readStoredText(m_storage, storage_keys::fontScale);
    if (!self)
        co_return;
    // With nothing stored the current scale stays and stateChanged() is not emitted; unreadable
    // text publishes 1.0.
    if (stored)
        publish(scaleFromStored(*stored));
    m_restore.open();
}

QCoro::Task<bool> FontScaleController::setScale(double scale)
{
    QPointer<FontScaleController> self(this);
    co_await m_restore.wait();
    if (!self)
        co_return false;
    // Held to the bounds a stored scale is read with, so what is set is what
    // the next start reads back.
    const double bounded
        = std::isfinite(scale) ? std::clamp(scale, minimumStoredScale, maximumStoredScale) : 1.0;
    publish(bounded);
    co_return co_await writeStoredText(m_storage, storage_keys::fontScale, storedText(bounded));
}

void FontScaleController::publish(double scale)
{
    m_scale = scale;
    Q_EMIT stateChanged();
}

void FontScaleController::setFontScale(double scale)
{
    fireAndForget(setScale(scale), QStringLiteral("font scale not saved: "));
}

} // namespace zuvo
