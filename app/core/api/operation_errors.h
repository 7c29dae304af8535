#pragma once

#include <QString>
#include <stdexcept>

namespace zuvo {

// An operation's own failure that is no HTTP failure: an answer it cannot use
// (no invite code came back) or outside input it refuses to send (an invite
// code that is not one). The message is fixed Chinese text that a page may
// show as it is.
class StoatOperationError : public std::runtime_error
{
public:
    explicit StoatOperationError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A file to upload could not be opened for reading.
class FileReadError : public std::runtime_error
{
public:
    FileReadError(const QString &path, const QString &reason)
        : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()),
          m_path(path),
          m_reason(reason)
    { }

    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

} // namespace zuvo
