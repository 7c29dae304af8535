# Files of this area, relative to app/: the user's voice call and the voice
# rooms' head counts.
list(APPEND ZUVO_SOURCES
    state/voice/voice_channel_counts.h
    state/voice/voice_channel_counts.cpp
    state/voice/voice_channel_heads.h
    state/voice/voice_channel_heads.cpp
    state/voice/voice_controller.h
    state/voice/voice_controller.cpp
    state/voice/voice_state.h
    state/voice/voice_state_qml.h
    state/voice/voice_state.cpp
)
