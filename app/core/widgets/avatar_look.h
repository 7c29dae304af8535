#pragma once

#include "core/models/stoat_user.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zuvo {

// How a person is drawn without a picture, and the colour of their presence
// dot. The fallback colour depends on the user id only, through a hash that
// is the same on every run (Qt's own hash is seeded per process).
class AvatarLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AvatarLook(QObject *parent = nullptr);

    // 32-bit FNV-1a over the UTF-8 bytes of text.
    static quint32 stableHash(const QString &text);
    static QColor fallbackColor(const QString &userId);
    // The first user-perceived character of username in upper case ("?"
    // when empty); an emoji or a letter with combining marks stays whole.
    static QString fallbackLetter(const QString &username);
    // The first user-perceived character of text as it is ("?" when
    // empty): the letter of space and role badges.
    static QString firstCharacter(const QString &text);
    // The largest width and height a picture of this radius is decoded at.
    static int pictureSize(qreal radius);

    // Whether the user has a presence to show: known, not "Invisible", and
    // online or carrying a presence value.
    static bool hasPresence(const std::optional<StoatUser> &user);
    static QColor presenceDotColor(const std::optional<StoatUser> &user, const QColor &outline);

    Q_INVOKABLE QColor colorFor(const QString &userId) const { return fallbackColor(userId); }
    Q_INVOKABLE QString letterFor(const QString &username) const
    {
        return fallbackLetter(username);
    }
    Q_INVOKABLE int decodeSize(qreal radius) const { return pictureSize(radius); }
    // user: a StoatUser, or anything else for none.
    Q_INVOKABLE QColor presenceColor(const QVariant &user, const QColor &outline) const;
    Q_INVOKABLE bool present(const QVariant &user) const;

    static std::optional<StoatUser> userOf(const QVariant &value);
};

} // namespace zuvo
