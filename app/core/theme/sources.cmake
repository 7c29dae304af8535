# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/theme/zuvo_palette_generated.h
    core/theme/zuvo_theme.h
    core/theme/zuvo_theme.cpp
)
