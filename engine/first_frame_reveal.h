#pragma once

#include <QObject>

namespace zuvo::engine {

// Keeps every top-level Qt Quick window of the application invisible until it
// has drawn its first frame, so the user never sees an empty frame or what
// lay below the window: from the creation of its surface the window is fully
// transparent, and its first swapped frame makes it opaque.
class FirstFrameReveal : public QObject
{
    Q_OBJECT

public:
    explicit FirstFrameReveal(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace zuvo::engine
