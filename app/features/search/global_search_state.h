#pragma once

#include "features/search/global_search_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("state/app_state.h")

namespace zuvo {

class AppState;

// The global message search: one search request per channel the user can
// read, all at once, merged newest first. Typing waits 400 ms, Enter
// searches at once; only the answer for the field's current text is shown.
class GlobalSearchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zuvo::AppState *session READ session WRITE setSession NOTIFY sessionChanged REQUIRED)
    Q_PROPERTY(zuvo::GlobalSearchModel *results READ results CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static constexpr int debounceMs = 400;
    static constexpr int hitsPerChannel = 20;

    explicit GlobalSearchState(QObject *parent = nullptr);

    AppState *session() const;
    void setSession(AppState *session);

    GlobalSearchModel *results() { return &m_results; }
    bool loading() const { return m_loading; }
    bool searched() const { return m_searched; }
    QString error() const { return m_error; }

    // Every change of the field.
    Q_INVOKABLE void textChanged(const QString &text);
    // Enter in the field.
    Q_INVOKABLE void submit(const QString &text);
    // A hit's channel becomes the selected one and is marked read; false
    // when the channel is no longer in the snapshot.
    Q_INVOKABLE bool openHit(int row);

Q_SIGNALS:
    void sessionChanged();
    void changed();

private:
    void search(const QString &query);
    static QCoro::Task<void> searchTask(QPointer<GlobalSearchState> self, QString query);

    QPointer<AppState> m_session;
    GlobalSearchModel m_results;
    QTimer m_debounce;
    QString m_fieldText; // trimmed
    bool m_loading = false;
    bool m_searched = false;
    QString m_error;
};

} // namespace zuvo
