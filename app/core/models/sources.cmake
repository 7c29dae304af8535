# The permission bits type sits with the permissions code but is part of the
# data model: the readers parse it.
list(APPEND ZUVO_SOURCES
    core/models/json_reader.h
    core/models/json_reader.cpp
    core/models/ordered_map.h
    core/models/session.h
    core/models/session.cpp
    core/models/stoat_user.h
    core/models/stoat_user.cpp
    core/permissions/permission_bits.h
    core/permissions/permission_bits.cpp
)
