#pragma once

#include <QSet>
#include <QString>

namespace zuvo {

// The files a chat view wrote into the temporary folder (pasted pictures,
// recordings, downloaded clipboard pictures). Each is deleted once it has
// served, and whatever is left when the view closes. Only files made here
// are ever deleted: a path that was never added is left alone.
class TemporaryFiles
{
public:
    TemporaryFiles() = default;
    ~TemporaryFiles();
    TemporaryFiles(const TemporaryFiles &) = delete;
    TemporaryFiles &operator=(const TemporaryFiles &) = delete;

    // A new path in the temporary folder: prefix + epoch milliseconds +
    // suffix, made unique among the ones handed out.
    QString newPath(const QString &prefix, const QString &suffix);
    void add(const QString &path) { m_paths.insert(path); }
    bool owns(const QString &path) const { return m_paths.contains(path); }
    // Deletes the file when it is one of ours.
    void release(const QString &path);

private:
    QSet<QString> m_paths;
};

} // namespace zuvo
