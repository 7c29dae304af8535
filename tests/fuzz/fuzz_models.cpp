// Every model reader on one JSON value: a reader may refuse a value with
// JsonTypeError and nothing else.
#include "core/models/json_reader.h"
#include "core/models/session.h"
#include "core/models/stoat_attachment.h"
#include "core/models/stoat_category.h"
#include "core/models/stoat_channel.h"
#include "core/models/stoat_member.h"
#include "core/models/stoat_message.h"
#include "core/models/stoat_permission_override.h"
#include "core/models/stoat_role.h"
#include "core/models/stoat_server.h"
#include "core/models/stoat_user.h"
#include "core/permissions/permission_bits.h"
#include "fuzz_support.h"

using namespace zuvo;

namespace {

// Whatever the reader returns is dropped. An exception of another type is not caught here, so it
// leaves the fuzz entry point and ends the run as a finding.
template<typename Read> void readOrRefuse(Read read)
{
    try {
        read();
    } catch (const JsonTypeError &) { }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The comma expression runs silenceLogs() while the static is initialised, so the handler is
    // installed on the first input and not again.
    static const bool silenced = (fuzz::silenceLogs(), true);
    Q_UNUSED(silenced);
    const std::optional<boost::json::value> value = fuzz::parse(fuzz::textOf(data, size));
    if (!value)
        return 0;
    readOrRefuse([&] { Session::fromJson(*value); });
    readOrRefuse([&] { StoatAttachment::fromJson(*value); });
    readOrRefuse([&] { StoatCategory::fromJson(*value); });
    readOrRefuse([&] { StoatChannel::fromJson(*value); });
    readOrRefuse([&] { StoatMember::fromJson(*value); });
    readOrRefuse([&] { StoatMessage::fromJson(*value); });
    // The role reader takes its id apart from the JSON, hence the fixed "r". Calling toJson() on
    // the result covers the writer as well.
    readOrRefuse([&] { StoatRole::fromJson(QStringLiteral("r"), *value).toJson(); });
    readOrRefuse([&] { StoatServer::fromJson(*value); });
    readOrRefuse([&] { StoatUser::fromJson(*value); });
    // This call and the ones below stand outside readOrRefuse: here even a JsonTypeError would end
    // the run.
    StoatPermissionOverride::fromJson(*value);
    if (const std::optional<PermissionBits> bits = parsePermissionBits(*value))
        bits->toDecimal();
    json::textOf(*value);
    return 0;
}
