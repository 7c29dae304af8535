list(APPEND ZUVO_SOURCES
    core/api/http_error.h
    core/api/http_error.cpp
    core/api/http_transport.h
    core/api/http_transport.cpp
    core/api/http_client.h
    core/api/http_client.cpp
)
