#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

namespace zuvo {

// What an app link asks for: a place to show and the link's query
// parameters, decoded (a key without a value maps to the empty text).
struct DeepIntent
{
    enum class Kind { connectedLogin, addFriend, openChat, openChannel, wallet, openMiniapp };

    Kind kind = Kind::openMiniapp;
    QMap<QString, QString> params;

    // The channel a chat or channel link names: "roomId", else "channelId";
    // empty when neither holds an id of the expected form.
    QString channelId() const;

    friend bool operator==(const DeepIntent &, const DeepIntent &) = default;
};

// Reads "zuvo://route?query" and the official web host's https links
// ("/webapp/?request_id=…", "/app/…") into an intent; anything else, a
// route of no kind or a text that is no address gives none. Never throws.
std::optional<DeepIntent> parseDeepLink(const QString &text, const QString &officialWebHost);

} // namespace zuvo
