#pragma once

#include "core/models/stoat_category.h"
#include "features/spaces/busy_operation.h"
#include "state/spaces/category_writer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

namespace zuvo {

// Changes to a space's categories, through the session's category writer
// (one write per space at a time, each from the newest list), and a new
// channel placed in a category. Each start answers false when nothing was
// started (an empty name, no session, or a request still running).
class CategoryOperation : public zuvo::BusyOperation
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CategoryOperation(QObject *parent = nullptr);

    // Appended after the existing categories, without channels.
    Q_INVOKABLE bool createCategory(const QString &spaceId, const QString &title);
    Q_INVOKABLE bool renameCategory(const QString &spaceId, const QString &categoryId,
                                    const QString &title);
    // Its channels then show under "其他".
    Q_INVOKABLE bool deleteCategory(const QString &spaceId, const QString &categoryId);
    // Creates the channel, then appends it to the category.
    Q_INVOKABLE bool createChannelIn(const QString &spaceId, const QString &categoryId,
                                     const QString &name, bool voice);

    // A new category id: the time in milliseconds since the epoch in base
    // 36, or the first later millisecond that no category of `taken` has.
    static QString newCategoryId(const QDateTime &now, const QList<StoatCategory> &taken);

private:
    QCoro::Task<void> saveTask(QString spaceId, CategoryWriter::Transform transform,
                               QString failureNotice);
    QCoro::Task<void> createChannelInTask(QString spaceId, QString categoryId, QString name,
                                          bool voice);
};

} // namespace zuvo
