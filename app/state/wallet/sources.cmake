# The signed-in user's wallet: balance, bills and their filter.
list(APPEND ZUVO_SOURCES
    state/wallet/wallet_controller.h
    state/wallet/wallet_controller.cpp
)
