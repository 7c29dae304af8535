/*
 * Checks voice control messages on their way from bytes to a decision. encode writes JSON with a
 * fixed key order, decode accepts only strict UTF-8 that holds a JSON object, read turns such an
 * object into a typed message, and acceptedFrom decides whether the sender may give that order.
 * The stages refuse separately, so a payload can decode and still not be read, or be read and
 * still be turned down because of its sender. The tests hold no shared state; tables supply the
 * payloads.
 */
#include "core/voice/voice_control.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace json = boost::json;
using namespace Qt::StringLiterals;
using zuvo::VoiceControlMessage;

class TstVoiceControl : public QObject
{
    Q_OBJECT
private slots:
    void encodesTypeFirst();
    void decodesOnlyStrictUtf8JsonObjects_data();
    void decodesOnlyStrictUtf8JsonObjects();
    void readsMessages_data();
    void readsMessages();
    void senderRules_data();
    void senderRules();
};

void TstVoiceControl::encodesTypeFirst()
{
    // The comparison is byte for byte, so it fixes the key order as well as the content.
    QCOMPARE(VoiceControlMessage::encode(VoiceControlMessage::hand(QStringLiteral("u1"), true)),
             QByteArray(R"({"type":"hand","identity":"u1","raised":true})"));
    // A missing identity is written as an explicit null, not left out. Reading is stricter: a hand
    // message with a null identity is refused.
    QCOMPARE(VoiceControlMessage::encode(VoiceControlMessage::hand(std::nullopt, false)),
             QByteArray(R"({"type":"hand","identity":null,"raised":false})"));
    QCOMPARE(
        VoiceControlMessage::encode(VoiceControlMessage::forceDeafen(QStringLiteral("u2"), true)),
        QByteArray(R"({"type":"force_deafen","target":"u2","deafened":true})"));
    QCOMPARE(
        VoiceControlMessage::encode(VoiceControlMessage::forceMute(QStringLiteral("u2"), false)),
        QByteArray(R"({"type":"force_mute","target":"u2","muted":false})"));
}

void TstVoiceControl::decodesOnlyStrictUtf8JsonObjects_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("taken");
    // Text outside ASCII is accepted as raw UTF-8 and needs no escapes.
    QTest::newRow("object") << QByteArray(R"({"type":"mute","target":"我"})") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("array") << QByteArray(R"([1,2])") << false;
    QTest::newRow("truncated json") << QByteArray(R"({"type":)") << false;
    // 0xC3 opens a two-byte sequence, but 0x28 is a plain parenthesis and not a continuation byte.
    QTest::newRow("invalid utf-8")
        << QByteArray("{\"type\":\"mute\",\"target\":\"\xC3\x28\"}") << false;
    // 0xC0 0xAF spells the slash, 0x2F, in two bytes although one is enough. UTF-8 forbids such
    // longer forms.
    QTest::newRow("overlong utf-8") << QByteArray("{\"type\":\"\xC0\xAF\"}") << false;
    // 0xED 0xA0 0x80 works out to U+D800, half of a surrogate pair, which UTF-8 may not encode.
    QTest::newRow("lone surrogate") << QByteArray("{\"type\":\"\xED\xA0\x80\"}") << false;
}

void TstVoiceControl::decodesOnlyStrictUtf8JsonObjects()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, taken);
    QCOMPARE(VoiceControlMessage::decode(payload).has_value(), taken);
}

void TstVoiceControl::readsMessages_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("read");
    // Stored as int so that the enum needs no metatype. The 0 in refused rows is a filler that is
    // not compared.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("flag");
    using T = VoiceControlMessage::Type;
    QTest::newRow("hand") << QByteArray(R"({"type":"hand","identity":"a","raised":true})") << true
                          << int(T::hand) << true;
    // Only the JSON value true sets the flag. The text "true" leaves it false, but the message
    // itself is still read.
    QTest::newRow("hand raised as text")
        << QByteArray(R"({"type":"hand","identity":"a","raised":"true"})") << true << int(T::hand)
        << false;
    // A hand message must say whose hand it is, so a missing identity refuses it and so does null
    // in the next row.
    QTest::newRow("hand without identity")
        << QByteArray(R"({"type":"hand","raised":true})") << false << 0 << false;
    QTest::newRow("hand null identity")
        << QByteArray(R"({"type":"hand","identity":null})") << false << 0 << false;
    QTest::newRow("mute") << QByteArray(R"({"type":"mute","target":"b"})") << true << int(T::mute)
                          << false;
    QTest::newRow("target not text")
        << QByteArray(R"({"type":"mute","target":5})") << false << 0 << false;
    // A mute acts on its target, yet an identity of the wrong type still refuses the whole
    // message.
    QTest::newRow("identity not text on mute")
        << QByteArray(R"({"type":"mute","target":"b","identity":1})") << false << 0 << false;
    QTest::newRow("type not text")
        << QByteArray(R"({"type":1,"target":"b"})") << false << 0 << false;
    QTest::newRow("unknown type") << QByteArray(R"({"type":"kick","target":"b"})") << false << 0
                                  << false;
    // The number 1 is not taken as true: the message is read with the flag off.
    QTest::newRow("force_mute 1 is not true")
        << QByteArray(R"({"type":"force_mute","target":"b","muted":1})") << true
        << int(T::forceMute) << false;
    QTest::newRow("force_deafen") << QByteArray(
        R"({"type":"force_deafen","target":"b","deafened":true})")
                                  << true << int(T::forceDeafen) << true;
    QTest::newRow("leave") << QByteArray(R"({"type":"leave","target":"b"})") << true
                           << int(T::leave) << false;
}

void TstVoiceControl::readsMessages()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, read);
    const std::optional<json::object> object = VoiceControlMessage::decode(payload);
    // Payloads in this table must all decode, so a refusal below comes from read alone.
    QVERIFY(object);
    const std::optional<VoiceControlMessage> message = VoiceControlMessage::read(*object);
    QCOMPARE(message.has_value(), read);
    // A refused message has no type or flag to compare.
    if (!read)
        return;
    QTEST(int(message->type), "type");
    QTEST(message->flag, "flag");
}

void TstVoiceControl::senderRules_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("host"); // empty: the room has no host
    QTest::addColumn<bool>("accepted");
    const QByteArray hand = R"({"type":"hand","identity":"alice","raised":true})";
    const QByteArray mute = R"({"type":"mute","target":"bob"})";
    // Raising one's own hand needs no host in the room.
    QTest::newRow("own hand") << hand << u"alice"_s << u""_s << true;
    // Being the host does not help here: a hand message counts only from the identity it names.
    QTest::newRow("someone else's hand") << hand << u"mallory"_s << u"mallory"_s << false;
    QTest::newRow("mute from the host") << mute << u"host"_s << u"host"_s << true;
    QTest::newRow("mute from a member") << mute << u"alice"_s << u"host"_s << false;
    QTest::newRow("mute without a host") << mute << u"alice"_s << u""_s << false;
    // If an absent host were treated as an empty name, it would equal this empty sender and the
    // order would pass.
    QTest::newRow("empty sender, no host") << mute << u""_s << u""_s << false;
}

void TstVoiceControl::senderRules()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, sender);
    QFETCH(QString, host);
    // decode is dereferenced unchecked, so payloads in this table must be valid JSON objects.
    const auto message = VoiceControlMessage::read(*VoiceControlMessage::decode(payload));
    QVERIFY(message);
    // An empty host column becomes std::nullopt, which is different from a host with an empty
    // name.
    QTEST(message->acceptedFrom(sender, host.isEmpty() ? std::nullopt : std::optional(host)),
          "accepted");
}

QTEST_GUILESS_MAIN(TstVoiceControl)
#include "tst_voice_control.moc"
