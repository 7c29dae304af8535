#pragma once

#include <QMap>
#include <QString>
#include <QtGlobal>
#include <boost/json/object.hpp>
#include <optional>

// Arguments and results of the extension API and public admin API operations
// of StoatClient. Records use named fields so that callers written against
// different argument orders cannot mix them up.
namespace zuvo {

class HeaderLinkCache;

// A QR sign-in ticket to show as a code, and how long it stays valid.
struct QrTicket
{
    QString ticket;
    int expiresIn = 300; // seconds
};

// Another application asking to sign in with the current account.
struct ConnectedLoginRequest
{
    QString appName;
    bool requestPhone = false; // it also asks for the phone number
};

// A report about a user or a message.
struct SafetyReport
{
    QString targetType; // "user" or "message"
    QString targetId;
    QString reason; // the reason code
    QString detail; // free text; sent trimmed, and only when not empty
};

// One face-to-face QR token.
struct F2fQrToken
{
    int expiresIn = 30; // seconds
    QString qrContent;
    int refreshInterval = 20; // seconds
    QString tokenId;
};

// A position fix to report in a face-to-face session.
struct F2fPosition
{
    double accuracy = 0; // metres
    qint64 at = 0; // when the fix was taken, milliseconds since the epoch
    double lat = 0;
    double lng = 0;
};

// What the server made of a position report.
struct F2fReportResult
{
    std::optional<qint64> distM;
    std::optional<qint64> failCode;
    QString status;
};

// Channels and roles of a space set up in one call, in template order.
struct SpaceTemplateChannel
{
    QString name;
    bool voice = false;
};

struct SpaceTemplateRole
{
    QString name;
    QString colour;
};

// Channel id -> number of people in its voice room.
using VoiceRoomCounts = QMap<QString, qint64>;

} // namespace zuvo
