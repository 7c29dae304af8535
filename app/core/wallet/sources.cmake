# The wallet's value objects, its client of the extension API and the money
# and time formatting of its screens.
list(APPEND ZUVO_SOURCES
    core/wallet/wallet_balance.h
    core/wallet/wallet_balance.cpp
    core/wallet/wallet_transaction.h
    core/wallet/wallet_transaction.cpp
    core/wallet/recharge_order.h
    core/wallet/recharge_order.cpp
    core/wallet/withdrawal_order.h
    core/wallet/withdrawal_order.cpp
    core/wallet/withdrawal_status.h
    core/wallet/withdrawal_status.cpp
    core/wallet/wallet_repository.h
    core/wallet/wallet_repository.cpp
    core/wallet/wallet_format.h
    core/wallet/wallet_format.cpp
    core/wallet/request_id.h
    core/wallet/request_id.cpp
)
