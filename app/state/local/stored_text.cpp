#include "state/local/stored_text.h"

#include <QDebug>
#include <exception>

namespace zuvo {

QCoro::Task<bool> writeStoredText(SafeStorage storage, QString key, QString text)
{
    try {
        co_await storage.write(key, text);
        co_return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "could not store" << key << "-" << error.what();
    }
    co_return false;
}

} // namespace zuvo
