list(APPEND ZUVO_SOURCES
    core/async/one_shot.h
    core/async/one_shot.cpp
    core/async/worker.h
    core/async/with_timeout.h
)
