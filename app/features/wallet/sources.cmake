# Files of this area, relative to app/: the wallet page with its recharge,
# the profile's wallet card and the withdrawal page.
list(APPEND ZUVO_SOURCES
    features/wallet/wallet_texts.h
    features/wallet/wallet_texts.cpp
    features/wallet/wallet_transactions_model.h
    features/wallet/wallet_transactions_model.cpp
    features/wallet/recharge_wait.h
    features/wallet/recharge_wait.cpp
    features/wallet/recharge_watch.h
    features/wallet/recharge_watch.cpp
    features/wallet/wallet_page_state.h
    features/wallet/wallet_page_state.cpp
    features/wallet/withdrawal_recent_model.h
    features/wallet/withdrawal_recent_model.cpp
    features/wallet/withdrawal_page_state.h
    features/wallet/withdrawal_page_state.cpp
)
list(APPEND ZUVO_QML_FILES
    features/wallet/WalletPage.qml
    features/wallet/WalletBalanceCard.qml
    features/wallet/WalletBillsSection.qml
    features/wallet/WalletBillRow.qml
    features/wallet/RechargeSheet.qml
    features/wallet/AlipayQrDialog.qml
    features/wallet/WalletEntryCard.qml
    features/wallet/WithdrawalPage.qml
    features/wallet/AlipayAccountDialog.qml
)
