# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    entry/app_entry.h
    entry/app_entry.cpp
    entry/qt_translations.h
    entry/qt_translations.cpp
    entry/window_setup.h
    entry/window_setup.cpp
)
