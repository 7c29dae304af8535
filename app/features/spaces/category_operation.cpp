/*
 * Creates, renames and deletes categories, and creates channels inside them. Each public method
 * validates its input, claims the operation with begin() and launches a coroutine that must finish
 * with end(). Category changes are expressed as transforms from one full list to the next and
 * handed to the session's CategoryWriter. A new channel takes two requests, creation and then
 * placement, so it has its own task for the case where the second one fails.
 */
#include "features/spaces/category_operation.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

namespace {

using Categories = QList<StoatCategory>;

// Builds a new category under the same id, so callers pass along whichever of title and channels
// they are not changing.
StoatCategory withChannels(const StoatCategory &category, QString title, QStringList channelIds)
{
    return StoatCategory(
        StoatCategory::Fields { category.id(), std::move(title), std::move(channelIds) });
}

} // namespace

CategoryOperation::CategoryOperation(QObject *parent) : BusyOperation(parent) { }

// The id is the time in milliseconds written in base 36, where 35 is "z" and 36 is "10". If the id
// for the current millisecond is taken, the loop tries the next one until it finds a gap.
QString CategoryOperation::newCategoryId(const QDateTime &now, const QList<StoatCategory> &taken)
{
    // Two categories made in the same millisecond would share an id (and be
    // renamed or deleted together): the next free millisecond is taken.
    for (qint64 ms = now.toMSecsSinceEpoch();; ++ms) {
        const QString id = QString::number(ms, 36);
        if (std::none_of(taken.cbegin(), taken.cend(),
                         [&](const StoatCategory &category) { return category.id() == id; }))
            return id;
    }
}

bool CategoryOperation::createCategory(const QString &spaceId, const QString &title)
{
    const QString trimmed = title.trimmed();
    // The title is tested before begin(), which sets busy: refusing a blank title afterwards would
    // leave the operation busy with no task to end it.
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(saveTask(
        spaceId,
        [trimmed](Categories categories) {
            // The id is chosen inside the transform, so it is checked against the very list that
            // is being extended.
            categories.append(StoatCategory(StoatCategory::Fields {
                newCategoryId(QDateTime::currentDateTimeUtc(), categories), trimmed, {} }));
            return categories;
        },
        {}));
    return true;
}

bool CategoryOperation::renameCategory(const QString &spaceId, const QString &categoryId,
                                       const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(saveTask(spaceId,
                           [categoryId, trimmed](Categories categories) {
                               // Works on the transform's own copy of the list; an id that matches
                               // nothing leaves it unchanged.
                               for (StoatCategory &category : categories) {
                                   if (category.id() == categoryId)
                                       category
                                           = withChannels(category, trimmed, category.channelIds());
                               }
                               return categories;
                           },
                           {}));
    return true;
}

bool CategoryOperation::deleteCategory(const QString &spaceId, const QString &categoryId)
{
    if (!begin())
        return false;
    fireAndForget(saveTask(
        spaceId,
        [categoryId](Categories categories) {
            categories.removeIf(
                [&](const StoatCategory &category) { return category.id() == categoryId; });
            return categories;
        },
        QStringLiteral("删除失败，请重试")));
    return true;
}

// The shared path for create, rename and delete. The transform is taken by value so that it stays
// alive in the coroutine frame while the save is suspended. begin() has already established that
// there is a session.
QCoro::Task<void> CategoryOperation::saveTask(QString spaceId, CategoryWriter::Transform transform,
                                              QString failureNotice)
{
    QPointer<CategoryOperation> self(this);
    CategoryWriter *writer = m_session->categoryWriter();
    bool failed = false;
    try {
        QCoro::Task<void> saving = writer->save(spaceId, transform);
        co_await std::move(saving);
    } catch (...) {
        failed = true;
    }
    // A save that outlives this object has still been sent; just its report is dropped.
    if (!self)
        co_return;
    if (failed) {
        end(false, failureNotice);
        co_return;
    }
    emit changed();
    end(true, {});
}

bool CategoryOperation::createChannelIn(const QString &spaceId, const QString &categoryId,
                                        const QString &name, bool voice)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(createChannelInTask(spaceId, categoryId, trimmed, voice));
    return true;
}

// Creates the channel first, because the category can list it only once its id is known. A failure
// in either request ends with the same notice, but what has to be cleaned up differs.
QCoro::Task<void> CategoryOperation::createChannelInTask(QString spaceId, QString categoryId,
                                                         QString name, bool voice)
{
    QPointer<CategoryOperation> self(this);
    // A copy in the coroutine frame, since members are out of reach if this object goes away
    // during the first request; the placement does not go through this.
    QPointer<AppState> session = m_session;
    bool created = false;
    bool failed = false;
    try {
        const QString channelId
            = co_await session->stoatClient()->createChannel(spaceId, name, voice);
        // Separates the two failures: false means nothing was created, true means that the channel
        // exists but was not placed.
        created = true;
        const CategoryWriter::Transform placing = [categoryId, channelId](Categories categories) {
            for (StoatCategory &category : categories) {
                // The channel goes to the end of its category: channels a, b become a, b, c, while
                // the title and the other categories stay as they are.
                if (category.id() == categoryId)
                    category = withChannels(category, category.title(),
                                            category.channelIds() + QStringList { channelId });
            }
            return categories;
        };
        QCoro::Task<void> saving = session->categoryWriter()->save(spaceId, placing);
        co_await std::move(saving);
    } catch (...) {
        failed = true;
    }
    // Handled after the try block because C++ does not allow co_await inside a catch handler. The
    // reload runs before end(), so the channel list is refreshed by the time the failure is
    // reported.
    if (failed) {
        // The channel exists outside the category: show it under "其他".
        if (created && session)
            co_await session->auth()->refreshReady();
        if (self)
            end(false, QStringLiteral("创建失败，请重试"));
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, QStringLiteral("频道「%1」已创建").arg(name));
}

} // namespace zuvo
