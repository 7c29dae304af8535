list(APPEND ZUVO_SOURCES
    core/permissions/permission_bits.h
    core/permissions/permission_bits.cpp
)
