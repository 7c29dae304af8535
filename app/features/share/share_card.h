#pragma once

#include "features/share/zuvo_share_data.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <stdexcept>

namespace zuvo {

// The share card could not be made; the message is "分享图生成失败" when
// the PNG encoder gave nothing, the logo reader's error otherwise.
class ShareCardError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int shareCardWidth = 1080;
inline constexpr int shareCardHeight = 1560;

// Paints the card of payload: 360 × 520 units at three pixels per unit,
// with the QR code of the link when withQr, else the footer. Any thread.
QImage paintZuvoShareCard(const ZuvoShareData &payload, bool withQr);

// The card as PNG bytes, painted and encoded on a worker thread.
QCoro::Task<QByteArray> renderZuvoShareCard(ZuvoShareData payload, bool withQr);

} // namespace zuvo
