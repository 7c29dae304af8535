# Files of this area, relative to app/: writes to a space's shared settings.
list(APPEND ZUVO_SOURCES
    state/spaces/category_writer.h
    state/spaces/category_writer.cpp
)
