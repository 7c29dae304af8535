#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QQueue>
#include <QTimer>

namespace zuvo {

// The notices at the bottom of the window: one shows at a time, each for its
// own duration (4 s unless a caller asks otherwise); the next waits its turn.
// SnackBarHost.qml draws the current one. One queue per QML engine.
class SnackBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ isShowing NOTIFY currentChanged)
    // Room at the bottom of the window the notice keeps clear of, so that it
    // floats above the composer of the chat on screen instead of over it.
    Q_PROPERTY(qreal bottomClearance READ bottomClearance NOTIFY bottomClearanceChanged)

public:
    static constexpr int defaultDurationMs = 4000;

    explicit SnackBar(QObject *parent = nullptr);

    // The queue of the engine that runs qmlObject's view; nullptr when the
    // object does not belong to a QML engine.
    static SnackBar *of(const QObject *qmlObject);

    // Queues text behind the notice on screen (shown at once when none is).
    Q_INVOKABLE void show(const QString &text, int durationMs = defaultDurationMs);
    // Ends the notice on screen now; the next queued one follows.
    Q_INVOKABLE void hideCurrent();
    // Ends the notice on screen and drops the queued ones.
    Q_INVOKABLE void clear();

    // Asks that height of the window's bottom stays free while owner lives;
    // 0 withdraws the ask. The largest ask wins.
    Q_INVOKABLE void keepClear(QObject *owner, qreal height);

    QString text() const { return m_current.text; }
    qreal bottomClearance() const { return m_bottomClearance; }
    bool isShowing() const { return m_showing; }
    int currentDurationMs() const { return m_current.durationMs; }
    qsizetype queuedCount() const { return m_queue.size(); }

signals:
    void currentChanged();
    void bottomClearanceChanged();

private:
    struct Notice
    {
        QString text;
        int durationMs = defaultDurationMs;
    };

    void showNext();
    void updateClearance();

    QQueue<Notice> m_queue;
    Notice m_current;
    bool m_showing = false;
    QTimer m_timer;
    QHash<QObject *, qreal> m_clearances;
    qreal m_bottomClearance = 0;
};

} // namespace zuvo
