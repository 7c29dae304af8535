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
# Extension API and public admin API.
list(APPEND ZUVO_SOURCES
    core/api/zuvo_api_types.h
    core/api/zuvo_answers.h
    core/api/zuvo_answers.cpp
    core/api/extension_request.h
    core/api/extension_request.cpp
    core/api/stoat_client_zuvo_sign_in.cpp
)
list(APPEND ZUVO_SOURCES
    core/api/stoat_client_zuvo_account.cpp
    core/api/stoat_client_zuvo_services.cpp
    core/api/stoat_client_zuvo_f2f.cpp
    core/api/header_link_cache.h
    core/api/header_link_cache.cpp
    core/api/stoat_client_admin.cpp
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
