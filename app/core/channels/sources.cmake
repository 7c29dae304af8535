# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/channels/method_channel.h
    core/channels/method_channel.cpp
)
