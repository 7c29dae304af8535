#pragma once

#include "core/ws/event_client.h"
#include "core/ws/ready_member.h"

#include <QList>
#include <boost/json/object.hpp>
#include <boost/json/storage_ptr.hpp>
#include <optional>
#include <string_view>

namespace zuvo {

// A frame that may be a Ready, read without making objects of its members.
struct SplitFrame
{
    // Every key of the frame but "members", parsed.
    boost::json::object frame;
    // The frame's "members", each object kept as text (ReadyMember).
    QList<ReadyMember> members;

    // The Ready's lists, as ReadyData::fromJson reads them (and throws).
    ReadyData toReadyData() &&;
};

// Reads `text` as a JSON object whose "members", if it has them, is an
// array of objects: those are checked and kept as text, the rest is parsed
// into `storage`. Empty for any other text, valid or not: the caller parses
// it as a whole, which tells an invalid frame apart with its reason.
std::optional<SplitFrame> splitReadyFrame(std::string_view text,
                                          const boost::json::storage_ptr &storage);

} // namespace zuvo
