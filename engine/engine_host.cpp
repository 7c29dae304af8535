/*
 * Brings the application up in three dependent steps: load the library, resolve its entry by name,
 * call it. The first step to fail stores its reason and ends the start.
 */
#include "engine_host.h"

#include <QDir>
#include <vector>

namespace zuvo::engine {

namespace {
using AppEntry = int (*)(int, const char *const *);
constexpr auto entryName = "zuvo_app_main";
} // namespace

EngineHost::EngineHost(const QString &dataFolder)
    : m_library(QDir(dataFolder).filePath(QStringLiteral("app.so")))
{ }

bool EngineHost::start(const QByteArrayList &arguments)
{
    if (!m_library.load()) {
        m_error = QStringLiteral("cannot load %1: %2")
                      .arg(m_library.fileName(), m_library.errorString());
        return false;
    }
    const auto entry = reinterpret_cast<AppEntry>(m_library.resolve(entryName));
    if (!entry) {
        m_error = QStringLiteral("%1 has no entry %2")
                      .arg(m_library.fileName(), QLatin1String(entryName));
        return false;
    }
    // Holds borrowed pointers into arguments, which stay valid during the call. There is no
    // program path in front and no null at the end, so the entry must go by the count.
    std::vector<const char *> argv;
    argv.reserve(arguments.size());
    for (const QByteArray &argument : arguments)
        argv.push_back(argument.constData());
    if (entry(int(argv.size()), argv.data()) != 0) {
        m_error = QStringLiteral("the application failed to start");
        return false;
    }
    return true;
}

} // namespace zuvo::engine
