# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/platform/file_dialogs.h
    core/platform/platform_utils.h
    core/platform/platform_utils.cpp
    core/platform/quick_file_dialogs.h
    core/platform/quick_file_dialogs.cpp
    core/platform/web_address.h
    core/platform/web_address.cpp
)
