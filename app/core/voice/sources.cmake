# Files of this area, relative to app/: the voice engines' interfaces, the
# Agora wrapper, the room's control messages, the engines of this build and
# the tips' orders, client and store.
list(APPEND ZUVO_SOURCES
    core/voice/agora_engine.h
    core/voice/agora_voice.h
    core/voice/agora_voice.cpp
    core/voice/fake_agora_engine.h
    core/voice/fake_agora_engine.cpp
    core/voice/fake_livekit_room.h
    core/voice/fake_livekit_room.cpp
    core/voice/livekit_room.h
    core/voice/microphone_permission.h
    core/voice/platform_voice_engines.cpp
    core/voice/voice_control.h
    core/voice/voice_control.cpp
    core/voice/voice_engine_error.h
    core/voice/voice_engines.h
    core/voice/voice_participant.h
    core/voice/voice_tip_api.h
    core/voice/voice_tip_api.cpp
    core/voice/voice_tip_order.h
    core/voice/voice_tip_order.cpp
    core/voice/voice_tip_store.h
    core/voice/voice_tip_store.cpp
)
