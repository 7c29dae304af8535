# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/storage/data_protector.h
    core/storage/data_protector.cpp
    core/storage/file_saver.h
    core/storage/file_saver.cpp
    core/storage/keychain_secure_store.h
    core/storage/keychain_secure_store.cpp
    core/storage/memory_secure_store.h
    core/storage/platform_secure_store.h
    core/storage/safe_storage.h
    core/storage/safe_storage.cpp
)

# The build's version sits beside the store in core/.
list(APPEND ZUVO_SOURCES
    core/app_version.h
    core/app_version.cpp
)
