// A Ready frame on the first line, then one event a line, through the event
// router and the sync into the derived state, with every family watched.
#include "core/models/json_reader.h"
#include "core/ws/event_client.h"
#include "fuzz_support.h"
#include "state/derived/derived_state.h"
#include "state/events/event_router.h"
#include "state/ready/ready_sync.h"

#include <QString>

using namespace zuvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (fuzz::silenceLogs(), true);
    Q_UNUSED(silenced);
    std::string_view input = fuzz::textOf(data, size);
    // Cuts one line off the front of input: "a\nb" gives "a" and leaves "b". Without a line break,
    // end is npos, so substr takes all that is left and input becomes empty, which is what ends
    // the loop below.
    const auto nextLine = [&input] {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        return line;
    };

    const std::optional<boost::json::value> frame = fuzz::parse(nextLine());
    // A bad first line ends the run, as there is no state to build; a bad event line further down
    // is merely skipped.
    if (!frame || !frame->is_object())
        return 0;
    ReadyData ready;
    try {
        ready = ReadyData::fromJson(frame->get_object());
    } catch (const JsonTypeError &) {
        return 0;
    }

    DerivedState state;
    state.setSelfId(QStringLiteral("u1"));
    state.setReady(ReadySnapshot::fromReadyData(std::move(ready)));
    ReadySync sync(state, nullptr);
    EventRouter router;
    QObject::connect(&router, &EventRouter::snapshotEvent, &sync, &ReadySync::applyEvent);
    // The entries are asked for before the first event, so that the events have to keep them
    // current. A space or channel that an event adds later gets no entry here.
    for (const StoatServer &server : state.servers()) {
        state.serverPermissionsEntry(server.id());
        state.serverChannelsEntry(server.id());
        state.serverMemberIdsEntry(server.id());
    }
    for (const StoatChannel &channel : state.channels())
        state.channelPermissionsEntry(channel.id());

    while (!input.empty()) {
        const std::optional<boost::json::value> event = fuzz::parse(nextLine());
        if (event && event->is_object())
            router.route(event->get_object());
    }
    // Read last, so the list is taken from the state that all the events left behind.
    state.spaceList();
    return 0;
}
