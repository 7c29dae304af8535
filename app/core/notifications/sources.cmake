# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/notifications/method_channel.h
    core/notifications/method_channel.cpp
    core/notifications/jpush_service.h
    core/notifications/jpush_service.cpp
    core/notifications/local_push_service.h
    core/notifications/local_push_service.cpp
)
