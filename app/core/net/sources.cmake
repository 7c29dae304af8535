list(APPEND ZUVO_SOURCES
    core/net/certificate_pin.h
    core/net/certificate_pin.cpp
)
list(APPEND ZUVO_SOURCES
    core/net/connect_overrides.h
    core/net/connect_overrides.cpp
)
list(APPEND ZUVO_SOURCES
    core/net/cached_proxy_factory.h
    core/net/cached_proxy_factory.cpp
)
list(APPEND ZUVO_SOURCES
    core/net/one_shot_body.h
    core/net/one_shot_body.cpp
)
