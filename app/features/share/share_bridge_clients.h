/*
 * The four clients are used alike: isOpen() tells whether the channel can be called,
 * availability(), where there is one, asks for readiness, and share() hands over the PNG. They
 * keep no state besides their channel and don't interpret the answers, which is left to the
 * adapters.
 */
#pragma once

#include "core/channels/method_channel.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>

// The clients of the four native share bridges of the phone builds, one
// named channel each. Answers are texts; a hand-over that takes longer than
// shareTimeout fails with OneShotTimeout.
namespace zuvo {

// Converts without loss to the 190000 ms that the channel call takes as its limit. Only share
// calls use it.
inline constexpr std::chrono::seconds shareTimeout(190);

// App id and universal link come with each call and aren't stored, so the caller has to pass the
// same pair to availability() and share().
class TindrelWechatShare
{
public:
    explicit TindrelWechatShare(std::shared_ptr<MethodChannelHost> host);
    bool isOpen() const { return m_channel.isOpen(); }
    QCoro::Task<QString> availability(QString appId, QString universalLink) const;
    QCoro::Task<QString> share(QString appId, QString universalLink, QByteArray png,
                               QString scene) const;

private:
    MethodChannel m_channel;
};

// The client key is needed for share() alone; availability() asks without naming the app.
class TindrelDouyinShare
{
public:
    explicit TindrelDouyinShare(std::shared_ptr<MethodChannelHost> host);
    bool isOpen() const { return m_channel.isOpen(); }
    QCoro::Task<QString> availability() const;
    QCoro::Task<QString> share(QByteArray png, QString scene, QString clientKey) const;

private:
    MethodChannel m_channel;
};

class TindrelKwaiShare
{
public:
    explicit TindrelKwaiShare(std::shared_ptr<MethodChannelHost> host);
    bool isOpen() const { return m_channel.isOpen(); }
    QCoro::Task<QString> availability(QString appId, QString universalLink) const;
    QCoro::Task<QString> share(QString appId, QString universalLink, QByteArray png) const;

private:
    MethodChannel m_channel;
};

// Has no availability(), so isOpen() is all this client can tell before a share is tried.
class ZuvoXiaohongshuShare
{
public:
    explicit ZuvoXiaohongshuShare(std::shared_ptr<MethodChannelHost> host);
    bool isOpen() const { return m_channel.isOpen(); }
    QCoro::Task<QString> share(QString appId, QString universalLink, QByteArray png, QString title,
                               QString text) const;

private:
    MethodChannel m_channel;
};

} // namespace zuvo
