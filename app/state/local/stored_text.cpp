/*
 * Wraps the store so that its standard exceptions become a logged warning and a plain result, and
 * parses stored text without throwing on bad syntax. Storage, key and text are taken by value, so
 * they outlive the caller's own copies while a coroutine is suspended.
 */
#include "state/local/stored_text.h"

#include <QDebug>
#include <boost/json/parse.hpp>
#include <exception>

namespace zuvo {

QCoro::Task<std::optional<QString>> readStoredText(SafeStorage storage, QString key)
{
    try {
        co_return co_await storage.read(key);
    } catch (const std::exception &error) {
        qWarning().noquote() << "could not read" << key << "-" << error.what();
    }
    co_return std::nullopt;
}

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

std::optional<boost::json::value> parseStoredJson(const QString &text)
{
    // The parser gets only a view, so the UTF-8 bytes need a named owner.
    const QByteArray bytes = text.toUtf8();
    boost::system::error_code error;
    boost::json::value root = boost::json::parse(
        boost::json::string_view(bytes.constData(), std::size_t(bytes.size())), error);
    if (error)
        return std::nullopt;
    return root;
}

} // namespace zuvo
