list(APPEND ZUVO_SOURCES
    core/ws/event_client.h
    core/ws/event_client.cpp
    core/ws/frame_arena.h
    core/ws/frame_arena.cpp
)
