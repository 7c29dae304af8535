#pragma once

#include "core/models/stoat_category.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <functional>
#include <optional>

namespace zuvo {

class StoatClient;

// Writes a space's category list. The server stores the whole list, so two
// edits that each start from the list on screen undo each other; here the
// writes of one space go out one after the other, and each edit is applied
// to the newest list when its turn comes: the snapshot's, or the one this
// writer sent last while the snapshot still shows what it replaced.
class CategoryWriter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppState")

public:
    using Categories = QList<StoatCategory>;
    using Transform = std::function<Categories(Categories)>;

    struct Inputs
    {
        // The space's categories in the current snapshot; none when the
        // snapshot does not hold the space.
        std::function<std::optional<Categories>(const QString &spaceId)> current;
        // Reloads the snapshot after an accepted write; never fails.
        std::function<QCoro::Task<void>()> refresh;
    };

    // Sends each space's whole list through `client`.
    CategoryWriter(StoatClient &client, Inputs inputs, QObject *parent = nullptr);

    // Queues the edit behind the space's earlier ones; completes once the
    // list it produced was accepted and the snapshot reloaded. Throws what
    // the request threw (also when the space is gone); the next edit then
    // starts from the snapshot again.
    QCoro::Task<void> save(QString spaceId, Transform transform);

    // Same value, whatever the objects: ids, titles and channel ids.
    static bool sameCategories(const Categories &a, const Categories &b);

private:
    // What the last write of a space replaced and sent.
    struct LastWrite
    {
        Categories before;
        Categories sent;
    };
    // Suspends the caller until the space's earlier edits have ended.
    struct Turn
    {
        CategoryWriter *writer;
        QString spaceId;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            writer->m_waiting[spaceId].append(waiting);
        }
        void await_resume() const noexcept { }
    };

    QCoro::Task<void> write(QString spaceId, Transform transform);
    // Hands the space's turn to the next waiting edit, on a later turn of
    // the event loop.
    void release(const QString &spaceId);

    StoatClient &m_client;
    Inputs m_inputs;
    QSet<QString> m_writing; // spaces with an edit under way
    QHash<QString, QList<std::coroutine_handle<>>> m_waiting;
    QHash<QString, LastWrite> m_lastWrites;
};

} // namespace zuvo
