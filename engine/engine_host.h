#pragma once

#include <QByteArrayList>
#include <QLibrary>
#include <QString>

namespace zuvo::engine {

// Loads the application library "app.so" from the data folder and runs its
// entry inside the caller's QGuiApplication.
class EngineHost
{
public:
    explicit EngineHost(const QString &dataFolder);

    // Returns false, with errorString() telling why, when the library or its
    // entry cannot be loaded or the entry reports a failure.
    bool start(const QByteArrayList &arguments);
    QString errorString() const { return m_error; }

private:
    QLibrary m_library;
    QString m_error;
};

} // namespace zuvo::engine
