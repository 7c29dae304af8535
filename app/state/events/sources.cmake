# Files of this area, relative to app/: the event link's frames turned into
# typed signals.
list(APPEND ZUVO_SOURCES
    state/events/event_router.h
    state/events/event_router.cpp
)
