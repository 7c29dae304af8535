list(APPEND ZUVO_SOURCES
    core/async/one_shot.h
    core/async/one_shot.cpp
    core/async/wait_at_least.h
    core/async/wait_at_least.cpp
    core/async/worker.h
    core/async/with_timeout.h
)
