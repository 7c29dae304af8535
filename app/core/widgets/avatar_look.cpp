/*
 * Works out how a user's avatar looks from plain values: a fallback colour and letter, a decoding
 * size and a presence dot. The QML-facing presence methods first unwrap their QVariant with
 * userOf, then share the static rules that C++ callers use.
 */
#include "core/widgets/avatar_look.h"

#include <QTextBoundaryFinder>
#include <array>

namespace zuvo {

namespace {

// The hash picks an index, so reordering or resizing this list changes the colours users already
// have.
constexpr std::array<QRgb, 8> fallbackPalette = {
    0xFFB45309, 0xFF006A6A, 0xFF984061, 0xFF3B608F, 0xFF7D5260, 0xFF48680B, 0xFF0E7490, 0xFF9A4520,
};

constexpr QRgb idleColor = 0xFFFFC107;
constexpr QRgb busyColor = 0xFFF44336;
constexpr QRgb onlineColor = 0xFF4CAF50;

} // namespace

AvatarLook::AvatarLook(QObject *parent) : QObject(parent) { }

quint32 AvatarLook::stableHash(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // Without the cast, a signed char of 0x80 or more would sign-extend and flip the upper 24
        // bits as well.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

QColor AvatarLook::fallbackColor(const QString &userId)
{
    // An empty id hashes to 2166136261, and 2166136261 % 8 = 5 picks 0xFF48680B.
    return QColor::fromRgba(fallbackPalette[stableHash(userId) % fallbackPalette.size()]);
}

QString AvatarLook::fallbackLetter(const QString &username)
{
    // Upper case can be longer than one character: "ß" becomes "SS".
    return firstCharacter(username).toUpper();
}

QString AvatarLook::firstCharacter(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

int AvatarLook::pictureSize(qreal radius)
{
    // Twice the diameter: radius 20 is drawn 40 wide and decoded at up to 80.
    return qRound(4 * radius);
}

bool AvatarLook::hasPresence(const std::optional<StoatUser> &user)
{
    if (!user)
        return false;
    const std::optional<QString> &presence = user->presence();
    if (presence == QStringLiteral("Invisible"))
        return false;
    return user->online() || presence.has_value();
}

QColor AvatarLook::presenceDotColor(const std::optional<StoatUser> &user, const QColor &outline)
{
    if (!hasPresence(user))
        return outline;
    const QString presence = user->presence().value_or(QString());
    if (presence == QStringLiteral("Idle"))
        return QColor::fromRgba(idleColor);
    if (presence == QStringLiteral("Busy"))
        return QColor::fromRgba(busyColor);
    // What is left is an online user without a presence value, or any value not matched above,
    // even when the user is offline.
    return QColor::fromRgba(onlineColor);
}

std::optional<StoatUser> AvatarLook::userOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<StoatUser>())
        return value.value<StoatUser>();
    return std::nullopt;
}

QColor AvatarLook::presenceColor(const QVariant &user, const QColor &outline) const
{
    return presenceDotColor(userOf(user), outline);
}

bool AvatarLook::present(const QVariant &user) const
{
    return hasPresence(userOf(user));
}

} // namespace zuvo
