#include "features/spaces/category_operation.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

namespace zuvo {

namespace {

using Categories = QList<StoatCategory>;

StoatCategory withChannels(const StoatCategory &category, QString title, QStringList channelIds)
{
    return StoatCategory(
        StoatCategory::Fields { category.id(), std::move(title), std::move(channelIds) });
}

} // namespace

CategoryOperation::CategoryOperation(QObject *parent) : BusyOperation(parent) { }

QString CategoryOperation::newCategoryId(const QDateTime &now)
{
    return QString::number(now.toMSecsSinceEpoch(), 36);
}

bool CategoryOperation::createCategory(const QString &spaceId, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(createCategoryTask(spaceId, trimmed));
    return true;
}

QCoro::Task<void> CategoryOperation::createCategoryTask(QString spaceId, QString title)
{
    QPointer<CategoryOperation> self(this);
    StoatCategory added(StoatCategory::Fields { newCategoryId(), title, {} });
    try {
        co_await m_session->categoryWriter()->save(spaceId, [added](Categories categories) {
            categories.append(added);
            return categories;
        });
    } catch (...) {
        if (self)
            end(false, {});
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, {});
}

bool CategoryOperation::renameCategory(const QString &spaceId, const QString &categoryId,
                                       const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !begin())
        return false;
    fireAndForget(renameCategoryTask(spaceId, categoryId, trimmed));
    return true;
}

QCoro::Task<void> CategoryOperation::renameCategoryTask(QString spaceId, QString categoryId,
                                                        QString title)
{
    QPointer<CategoryOperation> self(this);
    try {
        co_await m_session->categoryWriter()->save(
            spaceId, [categoryId, title](Categories categories) {
                for (StoatCategory &category : categories) {
                    if (category.id() == categoryId)
                        category = withChannels(category, title, category.channelIds());
                }
                return categories;
            });
    } catch (...) {
        if (self)
            end(false, {});
        co_return;
    }
    if (!self)
        co_return;
    emit changed();
    end(true, {});
}

bool CategoryOperation::deleteCategory(const QString &spaceId, const QString &categoryId)
{
    if (!begin())
        return false;
    fireAndForget(deleteCategoryTask(spaceId, categoryId));
    return true;
}

QCoro::Task<void> CategoryOperation::deleteCategoryTask(QString spaceId, QString categoryId)
{
    QPointer<CategoryOperation> self(this);
    try {
        co_await m_session->categoryWriter()->save(spaceId, [categoryId](Categories categories) {
            categories.removeIf(
                [&](const StoatCategory &category) { return category.id() == categoryId; });
            return categories;
        });
    } catch (...) {
        if (self)
            end(false, QStringLiteral("删除失败，请重试"));
        co_return;
    }
    if (!self)
        co_return;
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

QCoro::Task<void> CategoryOperation::createChannelInTask(QString spaceId, QString categoryId,
                                                         QString name, bool voice)
{
    QPointer<CategoryOperation> self(this);
    QPointer<AppState> session = m_session;
    bool created = false;
    bool failed = false;
    try {
        const QString channelId
            = co_await session->stoatClient()->createChannel(spaceId, name, voice);
        created = true;
        co_await session->categoryWriter()->save(
            spaceId, [categoryId, channelId](Categories categories) {
                for (StoatCategory &category : categories) {
                    if (category.id() == categoryId)
                        category = withChannels(category, category.title(),
                                                category.channelIds() + QStringList { channelId });
                }
                return categories;
            });
    } catch (...) {
        failed = true;
    }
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
