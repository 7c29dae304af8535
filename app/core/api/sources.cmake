list(APPEND ZUVO_SOURCES
    core/api/api_not_open_exception.h
    core/api/content_filter_error.h
    core/api/content_filter_error.cpp
    core/api/http_error.h
    core/api/http_error.cpp
    core/api/http_transport.h
    core/api/http_transport.cpp
    core/api/http_client.h
    core/api/http_client.cpp
    core/api/login_resilience.h
    core/api/login_resilience.cpp
    core/api/stoat_client.h
    core/api/stoat_client.cpp
)
list(APPEND ZUVO_SOURCES
    core/api/message_reply.h
    core/api/stoat_client_users.cpp
    core/api/stoat_client_messages.cpp
)
# Space administration, file uploads and link previews.
list(APPEND ZUVO_SOURCES
    core/api/operation_errors.h
    core/api/space_records.h
    core/api/stoat_client_spaces.cpp
    core/api/stoat_client_files.cpp
    core/api/stoat_client_embeds.cpp
)
# Sign-in and account operations of the extension API.
list(APPEND ZUVO_SOURCES
    core/api/stoat_client_zuvo_auth.cpp
)
