list(APPEND ZUVO_SOURCES
    core/net/certificate_pin.h
    core/net/certificate_pin.cpp
)
