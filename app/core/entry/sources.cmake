# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/entry/app_entry.h
    core/entry/app_entry.cpp
    core/entry/window_setup.h
    core/entry/window_setup.cpp
)
