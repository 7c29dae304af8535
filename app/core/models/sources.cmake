# The permission bits type sits with the permissions code but is part of the
# data model: the readers parse it.
list(APPEND ZUVO_SOURCES
    core/models/json_reader.h
    core/models/json_reader.cpp
    core/models/ordered_map.h
    core/models/session.h
    core/models/session.cpp
    core/models/stoat_attachment.h
    core/models/stoat_attachment.cpp
    core/models/stoat_category.h
    core/models/stoat_category.cpp
    core/models/stoat_channel.h
    core/models/stoat_channel_qml.h
    core/models/stoat_channel.cpp
    core/models/stoat_channel_dm.h
    core/models/stoat_channel_dm.cpp
    core/models/stoat_member.h
    core/models/stoat_member.cpp
    core/models/stoat_message.h
    core/models/stoat_message.cpp
    core/models/stoat_permission_override.h
    core/models/stoat_permission_override.cpp
    core/models/stoat_role.h
    core/models/stoat_role.cpp
    core/models/stoat_server.h
    core/models/stoat_server_qml.h
    core/models/stoat_server.cpp
    core/models/stoat_user.h
    core/models/stoat_user.cpp
    core/models/text_pool.h
    core/models/ulid.h
    core/models/ulid.cpp
    core/models/whole_text.h
    core/models/whole_text.cpp
    core/permissions/permission_bits.h
    core/permissions/permission_bits.cpp
)
