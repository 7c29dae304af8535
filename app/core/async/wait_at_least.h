#pragma once

#include <QCoro/QCoroTask>
#include <chrono>

namespace zuvo {

// Waits on the event loop for at least `duration`, never less.
//
// QCoro::sleepFor and a plain QTimer use coarse timers, which may fire up to
// 5 % early: a 500 ms wait has ended after 476 ms. Waits that the product
// promises use this (or a QTimer set to Qt::PreciseTimer) instead.
QCoro::Task<void> waitAtLeast(std::chrono::milliseconds duration);

} // namespace zuvo
