list(APPEND ZUVO_SOURCES
    core/ws/event_client.h
    core/ws/event_client.cpp
    core/ws/event_socket.h
    core/ws/event_socket.cpp
    core/ws/frame_arena.h
    core/ws/frame_arena.cpp
    core/ws/member_key.h
    core/ws/ready_member.h
    core/ws/ready_member.cpp
    core/ws/ready_frame_reader.h
    core/ws/ready_frame_reader.cpp
)
