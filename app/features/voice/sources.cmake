# Files of this area, relative to app/: the voice page, the voice bar and the
# tip sheet.
list(APPEND ZUVO_SOURCES
    features/voice/voice_call_view.h
    features/voice/voice_call_view.cpp
    features/voice/voice_participants_model.h
    features/voice/voice_participants_model.cpp
    features/voice/voice_participant_menu.h
    features/voice/voice_participant_menu.cpp
    features/voice/voice_tip_recipients_model.h
    features/voice/voice_tip_recipients_model.cpp
    features/voice/voice_tip_sheet_state.h
    features/voice/voice_tip_sheet_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/voice/VoiceBar.qml
    features/voice/VoicePage.qml
    features/voice/VoiceCtrlButton.qml
    features/voice/VoiceParticipantGrid.qml
    features/voice/VoiceParticipantTile.qml
    features/voice/VoiceTipConfirmDialog.qml
    features/voice/VoiceTipRecipientFlow.qml
    features/voice/VoiceTipSheet.qml
)
