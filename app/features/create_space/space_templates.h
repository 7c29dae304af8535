#pragma once

#include <QList>
#include <QString>

namespace zuvo {

struct TplChannel
{
    QString name;
    bool voice = false;
};

struct TplRole
{
    QString name;
    QString colour; // "#" and six hexadecimal digits
    QString description; // shown only in the preview
    QString icon; // ZuvoIcon name, shown only in the preview
};

// A built-in starting point for a new space.
struct SpaceTemplate
{
    QString emoji;
    QString title;
    QString subtitle;
    QString description;
    QString nameSuffix; // appended to the user's name; begins with a blank
    QList<TplChannel> channels; // text channels first, in creation order
    QList<TplRole> roles; // in creation order

    int textChannelCount() const;
    int voiceChannelCount() const;
};

// The four templates, in list order.
const QList<SpaceTemplate> &spaceTemplates();

} // namespace zuvo
