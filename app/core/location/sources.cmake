# Files of this area, relative to app/.
list(APPEND ZUVO_SOURCES
    core/location/location_service.h
    core/location/location_service.cpp
)
