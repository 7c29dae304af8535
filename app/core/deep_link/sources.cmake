# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/deep_link/deep_intent.h
    core/deep_link/deep_intent.cpp
    core/deep_link/deep_link_service.h
    core/deep_link/deep_link_service.cpp
)
