/*
 * Loads the signed-in user's reports page by page and turns each JSON entry into a row of display
 * texts. Every load passes through load(), which prepares the visible state and starts loadTask();
 * that coroutine waits for the server and then appends the page. A generation counter, raised by
 * each reset, lets a late answer notice that it has been overtaken. A change of session or user
 * leads to a reset, but only a session change waits for componentComplete() before it loads.
 */
#include "features/reports/my_reports_model.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QDateTime>
#include <boost/json.hpp>
#include <stdexcept>

namespace zuvo {

namespace {

// Local time of a number of seconds since the epoch, or empty when the
// value is no number or gives no date with a four-digit year.
QString localTime(const boost::json::value *seconds)
{
    if (!seconds || !seconds->is_number())
        return {};
    // Integers and fractions are both read as double, so 1700000000 and 1700000000.5 give the same
    // text, because the format below stops at seconds.
    const double value = seconds->to_number<double>();
    // Beyond ±300,000 years QDateTime's millisecond count would overflow.
    if (!(std::abs(value) < 9.0e12))
        return {};
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(value * 1000));
    if (!time.isValid() || time.date().year() < 0 || time.date().year() > 9999)
        return {};
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads a field without ever failing on its type: missing and null give an empty text, a string
// comes back without quotes, and anything else as its JSON form, so 42 becomes "42".
QString textOf(const boost::json::object &object, const char *key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
    return QString::fromStdString(boost::json::serialize(*value));
}

} // namespace

MyReportRow MyReportRow::fromJson(const boost::json::object &report)
{
    MyReportRow row;
    // The automatic flag wins over the target type, and only a real JSON true counts; the text
    // "true" or the number 1 does not.
    const boost::json::value *automatic = report.if_contains("automatic");
    if (automatic && automatic->is_bool() && automatic->get_bool())
        row.title = QStringLiteral("屏蔽用户 · 自动举报");
    else if (textOf(report, "target_type") == QStringLiteral("message"))
        row.title = QStringLiteral("消息举报");
    else
        row.title = QStringLiteral("用户举报");

    // The match is exact and case-sensitive; an absent or unknown status is shown as still
    // waiting.
    const QString status = textOf(report, "status");
    if (status == QStringLiteral("Resolved"))
        row.status = QStringLiteral("已处理");
    else if (status == QStringLiteral("Rejected"))
        row.status = QStringLiteral("已驳回");
    else
        row.status = QStringLiteral("待处理");

    // The fallback is for a missing or null reason only; an empty string from the server stays
    // empty.
    const boost::json::value *reason = report.if_contains("reason");
    row.reason = reason && !reason->is_null() ? textOf(report, "reason") : QStringLiteral("其他");
    row.targetId = textOf(report, "target_id");
    row.submittedAt = localTime(report.if_contains("submitted_at"));
    const boost::json::value *result = report.if_contains("result");
    row.result = result && !result->is_null() ? textOf(report, "result")
                                              : QStringLiteral("平台正在核查处理。");
    return row;
}

MyReportsModel::MyReportsModel(QObject *parent) : QAbstractListModel(parent) { }

void MyReportsModel::setSession(AppState *session)
{
    if (m_session == session)
        return;
    // Without this, sign-in changes of the previous session would still reach this model. On the
    // first call the connection is empty and nothing happens.
    disconnect(m_authConnection);
    m_session = session;
    if (session) {
        m_authConnection = connect(session->auth(), &AuthController::stateChanged, this,
                                   &MyReportsModel::onSessionChanged);
    }
    emit sessionChanged();
    if (m_complete)
        reload();
}

void MyReportsModel::componentComplete()
{
    m_complete = true;
    // Remembered before the queued load runs, so that a state change for the same user does not
    // start a second one.
    m_lastUserId = signedInUserId();
    // The first load runs once the page is built.
    QMetaObject::invokeMethod(this, &MyReportsModel::reload, Qt::QueuedConnection);
}

// The auth state can change while the user stays the same, so the ids are compared. Signing out
// gives an empty id, which also reloads: the rows go and the sign-in hint appears.
void MyReportsModel::onSessionChanged()
{
    const QString userId = signedInUserId();
    if (userId == m_lastUserId)
        return;
    m_lastUserId = userId;
    reload();
}

QString MyReportsModel::signedInUserId() const
{
    if (!m_session)
        return {};
    const std::optional<StoatUser> &user = m_session->auth()->state().user();
    return user ? user->id() : QString();
}

void MyReportsModel::reload()
{
    load(true);
}

void MyReportsModel::retry()
{
    load(m_rows.isEmpty());
}

void MyReportsModel::loadMore()
{
    // After an error the next page comes through retry() instead, which clears the error first.
    if (m_hasMore && !m_loading && m_error.isEmpty())
        load(false);
}

void MyReportsModel::load(bool reset)
{
    // A further page waits its turn, since two loads with the same offset would add the same rows
    // twice. A reset goes ahead regardless and makes the running load stale through the new
    // generation.
    if (m_loading && !reset)
        return;
    if (reset)
        ++m_generation;
    const QString userId = signedInUserId();
    setLoading(true);
    setError({});
    if (reset) {
        // Row removal needs a last index not below the first, so an empty list must skip it.
        if (!m_rows.isEmpty()) {
            beginRemoveRows({}, 0, int(m_rows.size()) - 1);
            m_rows.clear();
            endRemoveRows();
            emit countChanged();
        }
        setHasMore(false);
    }
    // Checked after the reset, so a signed-out user's list is already empty when the hint is set.
    if (userId.isEmpty() || !m_session) {
        setLoading(false);
        setError(QStringLiteral("请先登录后查看举报记录"));
        return;
    }
    // The offset is the number of rows held: 0 after a reset, 20 once twenty rows are shown.
    fireAndForget(loadTask(m_generation, userId, int(m_rows.size())), QStringLiteral("[reports] "));
}

// The arguments are taken by value because the coroutine goes on after load() has returned.
QCoro::Task<void> MyReportsModel::loadTask(int generation, QString userId, int offset)
{
    // The model can be destroyed during the wait, so after it no member may be touched before this
    // pointer is checked.
    QPointer<MyReportsModel> self(this);
    QList<MyReportRow> page;
    bool more = false;
    bool failed = false;
    try {
        const boost::json::object reply = co_await m_session->stoatClient()->fetchMyReports(offset);
        // Missing or null items mean an empty page. Rows gather in a local list, so one malformed
        // entry fails the page as a whole and leaves the shown rows alone.
        const boost::json::value *items = reply.if_contains("items");
        if (items && !items->is_null()) {
            for (const boost::json::value &item : items->as_array())
                page.append(MyReportRow::fromJson(item.as_object()));
        }
        const boost::json::value *hasMore = reply.if_contains("has_more");
        more = hasMore && hasMore->is_bool() && hasMore->get_bool();
    } catch (...) {
        // The request failed, or the answer is not a list of reports.
        failed = true;
    }
    // An overtaken load also leaves the loading flag alone, because that now belongs to the newer
    // load.
    if (!self || generation != self->m_generation)
        co_return;
    if (failed) {
        // Rows and the has-more flag stay as they are, so retry() asks for the same offset again.
        setError(QStringLiteral("加载失败，请检查网络后重试"));
    } else if (userId == signedInUserId() && !page.isEmpty()) {
        // Both indexes are inclusive: 20 rows plus a page of 20 announce 20 to 39. An empty page
        // would give a last index below the first, hence the check above.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
        m_rows.append(page);
        endInsertRows();
        emit countChanged();
    }
    if (!failed && userId == signedInUserId())
        setHasMore(more);
    setLoading(false);
}

// Like the other two setters, stores the value before signalling, so handlers read the new one,
// and stays silent when nothing changed.
void MyReportsModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MyReportsModel::setHasMore(bool hasMore)
{
    if (m_hasMore == hasMore)
        return;
    m_hasMore = hasMore;
    emit hasMoreChanged();
}

void MyReportsModel::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

int MyReportsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows exist only below the invalid root index, and a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MyReportsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MyReportRow &row = m_rows.at(index.row());
    switch (role) {
    case TitleRole:
        return row.title;
    case StatusRole:
        return row.status;
    case ReasonRole:
        return row.reason;
    case TargetIdRole:
        return row.targetId;
    case SubmittedAtRole:
        return row.submittedAt;
    case ResultRole:
        return row.result;
    default:
        return {};
    }
}

QHash<int, QByteArray> MyReportsModel::roleNames() const
{
    return {
        { TitleRole, "title" },       { StatusRole, "status" },           { ReasonRole, "reason" },
        { TargetIdRole, "targetId" }, { SubmittedAtRole, "submittedAt" }, { ResultRole, "result" }
    };
}

} // namespace zuvo
