# The session's shared state. Local controllers list their own files in
# state/local/sources.cmake.
list(APPEND ZUVO_SOURCES
    state/app_state.h
    state/app_state.cpp
    state/auth_controller.h
    state/auth_controller.cpp
    state/auth_state.h
    state/auth_state_qml.h
    state/auth_state.cpp
    state/fire_and_forget.h
    state/network_factory.h
    state/network_factory.cpp
    state/ready_cache.h
    state/ready_cache.cpp
    state/ready_loader.h
    state/ready_loader.cpp
    state/reconnect_backoff.h
    state/session_options.h
    state/ws_status_qml.h
)

# Wiring of the local and social controllers into the session scope.
list(APPEND ZUVO_SOURCES
    state/app_state_controllers.cpp
    state/snapshot_lookups.h
    state/snapshot_lookups.cpp
)
