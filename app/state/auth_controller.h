#pragma once

#include "core/storage/safe_storage.h"
#include "state/auth_state.h"
#include "state/session_options.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

class AppState;

// The session controller: signs in and out, restores the stored session,
// keeps the event link connected while signed in and publishes its snapshot
// and events on the session scope.
class AuthController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")
    Q_PROPERTY(zuvo::AuthState state READ state NOTIFY stateChanged)

public:
    AuthController(AppState &appState, SafeStorage storage, SessionOptions options,
                   QObject *parent = nullptr);
    ~AuthController() override;

    const AuthState &state() const { return m_state; }

signals:
    void stateChanged();

private:
    void publish(AuthState state);

    AppState &m_appState;
    const SafeStorage m_storage;
    const SessionOptions m_options;
    AuthState m_state;
};

} // namespace zuvo
