/*
 * Keeps the state of a report form: a reason picked from a fixed table, a shortened preview, and
 * one sending at a time. submit() checks the preconditions and starts submitTask(), which writes
 * the outcome back if the form still exists. Lengths are counted in graphemes, so a cut never
 * splits an emoji or a combined character.
 */
#include "features/reports/report_sheet_state.h"

#include "state/app_state.h"
#include "state/fire_and_forget.h"

#include <QTextBoundaryFinder>

namespace zuvo {

namespace {

struct Reason
{
    const char *code;
    const char16_t *label;
};

// Codes and labels are both listed in this order, so the same index in the two lists means the
// same reason.
constexpr Reason reasons[] = {
    { "politics", u"政治敏感" }, { "porn", u"色情低俗" },     { "gamble", u"赌博" },
    { "fraud", u"诈骗" },        { "violence", u"暴力血腥" }, { "abuse", u"辱骂骚扰" },
    { "spam", u"垃圾广告" },     { "minor", u"涉未成年人" },  { "other", u"其他" },
};

// The length of text's first `count` user-perceived characters, or -1 when
// it has no more than that.
qsizetype graphemePrefix(const QString &text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // For "abcd" and a count of 3 the boundaries are 1, 2 and 3, and 3 is returned; with a count
    // of 4 the boundary reaches the end, so the result is -1.
    for (int i = 0; i < count; ++i) {
        end = graphemes.toNextBoundary();
        if (end < 0 || end >= text.size())
            return -1;
    }
    return end;
}

} // namespace

ReportSheetState::ReportSheetState(QObject *parent) : QObject(parent) { }

void ReportSheetState::setSession(AppState *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

void ReportSheetState::setPreview(const QString &preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    emit previewChanged();
}

QStringList ReportSheetState::reasonCodes()
{
    QStringList codes;
    for (const Reason &reason : reasons)
        codes.append(QLatin1String(reason.code));
    return codes;
}

QStringList ReportSheetState::reasonLabels()
{
    QStringList labels;
    for (const Reason &reason : reasons)
        labels.append(QString::fromUtf16(reason.label));
    return labels;
}

void ReportSheetState::setReason(const QString &reason)
{
    // Unknown codes are ignored, the empty one included, so a chosen reason can be changed but not
    // cleared.
    if (m_reason == reason || !reasonCodes().contains(reason))
        return;
    m_reason = reason;
    emit reasonChanged();
}

QString ReportSheetState::cutPreview(const QString &preview)
{
    // Trimmed before counting, so outer spaces use up none of the 80 characters.
    const QString trimmed = preview.trimmed();
    const qsizetype end = graphemePrefix(trimmed, previewMaxLength);
    return end < 0 ? trimmed : trimmed.left(end) + u'…';
}

QString ReportSheetState::limitDetail(const QString &text)
{
    const qsizetype end = graphemePrefix(text, maxDetailLength);
    return end < 0 ? text : text.left(end);
}

void ReportSheetState::submit(const QString &detail)
{
    if (m_reason.isEmpty() || m_submitting || !m_session)
        return;
    // Set before the task starts, so a second tap finds it and returns.
    m_submitting = true;
    m_error.clear();
    emit progressChanged();
    fireAndForget(submitTask(detail), QStringLiteral("[report] "));
}

QCoro::Task<void> ReportSheetState::submitTask(QString detail)
{
    QPointer<ReportSheetState> self(this);
    // A copy made before the wait; changes to the target or reason while sending do not affect it.
    const SafetyReport report { m_targetType, m_targetId, m_reason, std::move(detail) };
    std::optional<QString> outcome;
    try {
        outcome = co_await m_session->stoatClient()->submitSafetyReport(report);
    } catch (...) {
        outcome = QStringLiteral("提交未完成，请检查网络后重试");
    }
    // A sheet closed meanwhile shows nothing.
    if (!self)
        co_return;
    m_submitting = false;
    m_error = outcome.value_or(QString());
    // No value means success, while a text is the error to show; an exception is turned into such
    // a text above.
    m_done = !outcome.has_value();
    emit progressChanged();
}

} // namespace zuvo
