# permission_bits.h/.cpp are listed with the data model, whose readers use them.
list(APPEND ZUVO_SOURCES
    core/permissions/channel_permission_set.h
    core/permissions/channel_permission_set.cpp
    core/permissions/channel_permissions.h
    core/permissions/channel_permissions.cpp
    core/permissions/permission_bit.h
    core/permissions/permission_bit.cpp
)
