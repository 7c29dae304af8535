# The Ready snapshot and the sync that keeps it current between Ready frames.
list(APPEND ZUVO_SOURCES
    state/ready/keyed_map.h
    state/ready/ready_change.h
    state/ready/ready_edit.h
    state/ready/ready_edit.cpp
    state/ready/ready_snapshot.h
    state/ready/ready_snapshot.cpp
    state/ready/ready_sync.h
    state/ready/ready_sync.cpp
)
