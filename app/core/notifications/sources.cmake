# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/notifications/jpush_service.h
    core/notifications/jpush_service.cpp
    core/notifications/local_push_service.h
    core/notifications/local_push_service.cpp
)
