# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    config/built_in_settings.h
    config/built_in_settings.cpp
    config/developer_overrides.h
    config/instance_config.h
    config/instance_config_qml.h
    config/instance_config.cpp
)
list(APPEND ZUVO_SOURCES
    config/instance_resolver.h
    config/instance_resolver.cpp
)
list(APPEND ZUVO_SOURCES
    config/share_settings.h
    config/share_settings.cpp
)
