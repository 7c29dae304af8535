# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    features/chat/mention_codec.h
    features/chat/mention_codec.cpp
)
