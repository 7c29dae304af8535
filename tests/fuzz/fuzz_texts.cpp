// The readers of outside text on one input: app links, id and number checks,
// ULIDs, stored tip orders, the message markup and the mention codec. Each
// result is checked against what the reader promises.
#include "core/deep_link/deep_intent.h"
#include "core/models/ulid.h"
#include "core/models/whole_text.h"
#include "core/voice/voice_tip_order.h"
#include "features/chat/markup_html.h"
#include "features/chat/mention_codec.h"
#include "features/chat/message_markup.h"
#include "features/discovery/discovery_cards.h"
#include "fuzz_support.h"

#include <QColor>
#include <boost/json/serialize.hpp>
#include <cstdlib>

using namespace zuvo;

namespace {

// Aborts instead of using assert, which does nothing when NDEBUG is defined. The fuzzer reports
// the abort as a crash and keeps the input.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Compares ranges because QChar::isLetterOrNumber() would also accept letters and digits outside
// ASCII, such as "é".
bool isAsciiAlnum(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// True for an empty text, so a caller that needs a certain length has to check the size as well.
bool allOf(QStringView text, const QString &alphabet)
{
    for (const QChar c : text) {
        if (!alphabet.contains(c))
            return false;
    }
    return true;
}

// Ids: ASCII letters and digits, 1 to 64 of them, and nothing else.
void checkIdShapes(const QString &text)
{
    // The expected answer is worked out character by character, independently of the pattern.
    // "a\n" has to be refused, since its line break is no letter or digit.
    static const WholeText id(QStringLiteral("[A-Za-z0-9]{1,64}"));
    bool expected = !text.isEmpty() && text.size() <= 64;
    for (const QChar c : text)
        expected = expected && isAsciiAlnum(c);
    require(id.matches(text) == expected);
    require(discovery::isJoinTarget(text) == expected);

    // With at most 7 digits the largest value is 9,999,999, so toLongLong() below cannot overflow.
    // Leading zeros count as digits: "0000001" is accepted as 1, "00000001" is refused.
    const std::optional<qint64> number = wholeDecimal(text, 7);
    bool digits = !text.isEmpty() && text.size() <= 7;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    require(number.has_value() == digits);
    if (number)
        require(*number == text.toLongLong());
    // A refused text gives the amount 0, the same as the text "0"; the caller cannot tell the two
    // apart.
    const qint64 amount = VoiceTipOrder::parseAmount(text);
    require(amount == number.value_or(0));
}

void checkUlid(const QString &text)
{
    // The digits and letters a ULID may use, in both cases; I, L, O and U are left out.
    static const QString crockford = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ"
                                                    "abcdefghjkmnpqrstvwxyz");
    // Checked in one direction: a text that yields a date must start with ten letters of the
    // alphabet. Nothing is asked of a refused text, nor of what follows the tenth character.
    if (ulidToDate(text))
        require(text.size() >= 10 && allOf(QStringView(text).left(10), crockford));
}

void checkAppLink(const QString &text)
{
    static const QString urlSafe
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");
    const std::optional<DeepIntent> intent = parseDeepLink(text, QStringLiteral("zuvo.example"));
    if (!intent)
        return;
    // A missing request_id reads as an empty text here and fails the size check, so a login intent
    // without one ends the run.
    if (intent->kind == DeepIntent::Kind::connectedLogin) {
        const QString requestId = intent->params.value(QStringLiteral("request_id"));
        require(requestId.size() == 43 && allOf(requestId, urlSafe));
    }
    const QString channel = intent->channelId();
    // left(62) drops the closing "_" and "-" from the alphabet: 26 + 26 + 10 = 62 letters and
    // digits remain for a channel id.
    require(channel.isEmpty() || (channel.size() <= 64 && allOf(channel, urlSafe.left(62))));
}

void checkTipOrder(const QString &text)
{
    static const QString hex = QStringLiteral("0123456789abcdef");
    const std::optional<VoiceTipOrder> order = VoiceTipOrder::fromText(text);
    if (!order)
        return;
    require(order->requestId.size() == 16 && allOf(order->requestId, hex));
    require(VoiceTipOrder::isValidAmount(order->coins));
    // What is stored is read back the same.
    const std::string stored = boost::json::serialize(order->toJson());
    // Both sides are optionals, so a stored text that no longer reads fails the comparison too.
    require(VoiceTipOrder::fromText(QString::fromStdString(stored)) == order);
}

// Every "<" of the drawn HTML opens one of our own tags: the message's own
// text is always escaped.
void checkMarkup(const QString &text)
{
    MentionContext context;
    context.selfId = QStringLiteral("u1");
    // The ids u1 and u2 have a name; any other id gets none, so mentions of known and unknown
    // users are both drawn.
    context.userName = [](const QString &id) -> std::optional<QString> {
        if (id == u"u1" || id == u"u2")
            return QStringLiteral("<b>") + id;
        return std::nullopt;
    };
    // Tags with attributes are listed up to where their value begins, because the colours and ids
    // after that vary. The check below compares beginnings for the same reason.
    static const QStringList ownTags {
        QStringLiteral("<b>"),
        QStringLiteral("</b>"),
        QStringLiteral("<i>"),
        QStringLiteral("</i>"),
        QStringLiteral("<s>"),
        QStringLiteral("</s>"),
        QStringLiteral("<code style="),
        QStringLiteral("</code>"),
        QStringLiteral("<a href=\"user:"),
        QStringLiteral("</a>"),
        QStringLiteral("<span style="),
        QStringLiteral("</span>"),
        QStringLiteral("<br/>"),
    };
    for (const MarkupBlock &block : buildMarkupBlocks(text, context)) {
        const QString html = MarkupHtml::spansHtml(block.spans, QColor(Qt::blue), QColor(Qt::gray));
        // The search goes on one character after each hit, so a "<" inside an attribute's value is
        // checked as well.
        for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
            const QStringView rest = QStringView(html).mid(at);
            require(std::any_of(ownTags.cbegin(), ownTags.cend(),
                                [rest](const QString &tag) { return rest.startsWith(tag); }));
        }
    }
    // The result is not compared with anything; the call is there to run the address search on the
    // same text.
    firstWebAddress(text);
}

// Typed text without tokens comes back as typed after a round trip, whatever
// the names and ids look like.
void checkMentions(const QString &text)
{
    // The names are chosen to collide: "张" begins "张三", "u1" is a name as well as an id, and "a.b"
    // holds a punctuation mark.
    static const QHash<QString, QString> nameToId {
        { QStringLiteral("bob"), QStringLiteral("u1") },
        { QStringLiteral("u1"), QStringLiteral("u2") },
        { QStringLiteral("张三"), QStringLiteral("X") },
        { QStringLiteral("张"), QStringLiteral("Y") },
        { QStringLiteral("a.b"), QStringLiteral("D") },
    };
    // The inverse loses nothing because the five ids differ; two names with one id would leave
    // just one of them here.
    static const QHash<QString, QString> idToName = [] {
        QHash<QString, QString> inverse;
        for (auto it = nameToId.cbegin(); it != nameToId.cend(); ++it)
            inverse.insert(it.value(), it.key());
        return inverse;
    }();
    const QString encoded = encodeMentions(text, nameToId);
    // A text that already holds "<@" is encoded but not compared, as decoding may turn a typed
    // token into a name.
    if (!text.contains(QLatin1String("<@")))
        require(decodeMentions(encoded, idToName) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool silenced = (fuzz::silenceLogs(), true);
    Q_UNUSED(silenced);
    // Invalid UTF-8 becomes U+FFFD here, so every check receives a valid QString, whatever the
    // bytes were.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkIdShapes(text);
    checkUlid(text);
    checkAppLink(text);
    checkTipOrder(text);
    checkMarkup(text);
    checkMentions(text);
    return 0;
}
