#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPointer>

namespace zuvo {

// A request body that Qt can read once, but not rewind.
//
// When a connection closes before the answer starts, Qt's HTTP layer rewinds
// the body and sends the whole request again on a new connection, up to three
// times. The server may well have acted on the first copy, so a request that
// is not idempotent must go out once: refusing the rewind makes Qt fail it
// with QNetworkReply::ContentReSendError instead.
//
// It holds bytes, or reads through another device (a file of an upload) that
// it does not own.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes, QObject *parent = nullptr);
    explicit OneShotBody(QIODevice *source, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    QPointer<QIODevice> m_source;
    bool m_hasSource = false;
};

} // namespace zuvo
