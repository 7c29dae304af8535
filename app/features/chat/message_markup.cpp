#include "features/chat/message_markup.h"

#include <algorithm>
#include <optional>

namespace zuvo {

namespace {

// The white space that markup trims and tests for: the same set wherever it
// is asked, so a line that looks blank is blank everywhere.
bool isWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680
        || (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F
        || u == 0x3000 || u == 0xFEFF;
}

// A heading or list line must run to its end without one of these, so a line
// with a Windows line end stays a paragraph.
bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

QStringView trimmedStart(QStringView text)
{
    qsizetype from = 0;
    while (from < text.size() && isWhiteSpace(text[from]))
        ++from;
    return text.mid(from);
}

QStringView trimmedEnd(QStringView text)
{
    qsizetype to = text.size();
    while (to > 0 && isWhiteSpace(text[to - 1]))
        --to;
    return text.left(to);
}

bool isBlank(QStringView text)
{
    return trimmedStart(text).isEmpty();
}

// After a heading or list marker: at least one white-space character, then
// the text up to the end of the line with no line terminator in it.
std::optional<QStringView> textAfterMarker(QStringView line, qsizetype markerEnd)
{
    qsizetype from = markerEnd;
    while (from < line.size() && isWhiteSpace(line[from]))
        ++from;
    if (from == markerEnd)
        return std::nullopt;
    const QStringView text = line.mid(from);
    for (QChar c : text) {
        if (isLineTerminator(c))
            return std::nullopt;
    }
    return text;
}

// One to three "#", white space, text.
std::optional<MarkupBlock> headingOf(QStringView line, const MentionContext &context)
{
    qsizetype level = 0;
    while (level < line.size() && line[level] == u'#')
        ++level;
    if (level < 1 || level > 3)
        return std::nullopt;
    const std::optional<QStringView> text = textAfterMarker(line, level);
    if (!text)
        return std::nullopt;
    MarkupBlock block;
    block.kind = markup::HeadingBlock;
    block.level = int(level);
    block.spans = markupInlineSpans(*text, context);
    return block;
}

// "-" or "*" (drawn as "•"), or a number and a full stop; white space; text.
std::optional<MarkupBlock> listItemOf(QStringView line, const MentionContext &context)
{
    if (line.isEmpty())
        return std::nullopt;
    qsizetype markerEnd = 0;
    if (line[0] == u'-' || line[0] == u'*') {
        markerEnd = 1;
    } else {
        while (markerEnd < line.size() && isAsciiDigit(line[markerEnd]))
            ++markerEnd;
        if (markerEnd == 0 || markerEnd == line.size() || line[markerEnd] != u'.')
            return std::nullopt;
        ++markerEnd;
    }
    const std::optional<QStringView> text = textAfterMarker(line, markerEnd);
    if (!text)
        return std::nullopt;
    MarkupBlock block;
    block.kind = markup::ListItemBlock;
    block.marker = markerEnd == 1 ? QStringLiteral("•") : line.left(markerEnd).toString();
    block.spans = markupInlineSpans(*text, context);
    return block;
}

MarkupBlock blockWithSpans(markup::BlockKind kind, QStringView text, const MentionContext &context)
{
    MarkupBlock block;
    block.kind = kind;
    block.spans = markupInlineSpans(text, context);
    return block;
}

// A styled span found in a line: its kind, where it ends and how many
// marker characters surround its text on each side.
struct InlineMatch
{
    markup::SpanKind kind = markup::PlainSpan;
    qsizetype end = 0;
    qsizetype markerSize = 0;
};

// The styled span that starts at `from`, if any (its kind is PlainSpan when
// none does). The kinds are tried in a fixed order and the first that fits
// wins.
InlineMatch inlineMatchAt(QStringView line, qsizetype from)
{
    const qsizetype size = line.size();
    const auto at = [&](qsizetype i, char16_t c) {
        return i < size && line[i] == c;
    };
    // Runs up to the first stop character; returns where it stopped.
    const auto runUntil = [&](qsizetype i, char16_t stop, bool stopAtLineFeed) {
        while (i < size && line[i] != stop && !(stopAtLineFeed && line[i] == u'\n'))
            ++i;
        return i;
    };

    switch (line[from].unicode()) {
    case u'*': {
        if (at(from + 1, u'*')) {
            const qsizetype close = runUntil(from + 2, u'*', false);
            if (close > from + 2 && at(close, u'*') && at(close + 1, u'*'))
                return { markup::BoldSpan, close + 2, 2 };
        }
        const qsizetype close = runUntil(from + 1, u'*', true);
        if (close > from + 1 && at(close, u'*'))
            return { markup::ItalicSpan, close + 1, 1 };
        return {};
    }
    case u'~': {
        if (!at(from + 1, u'~'))
            return {};
        const qsizetype close = runUntil(from + 2, u'~', false);
        if (close > from + 2 && at(close, u'~') && at(close + 1, u'~'))
            return { markup::StrikeSpan, close + 2, 2 };
        return {};
    }
    case u'`': {
        const qsizetype close = runUntil(from + 1, u'`', true);
        if (close > from + 1 && at(close, u'`'))
            return { markup::CodeSpan, close + 1, 1 };
        return {};
    }
    case u'<': {
        if (!at(from + 1, u'@'))
            return {};
        qsizetype close = from + 2;
        while (close < size && isAsciiLetterOrDigit(line[close]))
            ++close;
        if (close > from + 2 && at(close, u'>'))
            return { markup::UserMentionSpan, close + 1, 0 };
        return {};
    }
    case u'@': {
        const QStringView rest = line.mid(from);
        if (rest.startsWith(u"@everyone"))
            return { markup::GroupMentionSpan, from + 9, 0 };
        if (rest.startsWith(u"@here"))
            return { markup::GroupMentionSpan, from + 5, 0 };
        return {};
    }
    default:
        return {};
    }
}

MarkupSpan spanOfMatch(const InlineMatch &found, QStringView match, const MentionContext &context)
{
    MarkupSpan span;
    span.kind = found.kind;
    if (found.kind == markup::UserMentionSpan) {
        span.userId = match.mid(2, match.size() - 3).toString();
        std::optional<QString> name;
        if (context.userName)
            name = context.userName(span.userId);
        const QString &shown = name ? *name : span.userId;
        span.text.reserve(shown.size() + 1);
        span.text += u'@';
        span.text += shown;
        span.mentionsSelf = !context.selfId.isEmpty() && span.userId == context.selfId;
    } else {
        span.text = match.mid(found.markerSize, match.size() - 2 * found.markerSize).toString();
    }
    return span;
}

MarkupSpan plainSpan(QStringView text)
{
    MarkupSpan span;
    span.text = text.toString();
    return span;
}

} // namespace

QList<MarkupSpan> markupInlineSpans(QStringView line, const MentionContext &context)
{
    // Every styled span starts at a marker character and plain text lies
    // between styled spans, so the markers bound the list and a usual line
    // needs one allocation; a line full of markers does not reserve them all.
    qsizetype markers = 0;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        markers += u == u'*' || u == u'~' || u == u'`' || u == u'<' || u == u'@';
    }
    QList<MarkupSpan> spans;
    spans.reserve(std::min<qsizetype>(2 * markers + 1, 16));
    qsizetype plainFrom = 0;
    qsizetype from = 0;
    while (from < line.size()) {
        const InlineMatch found = inlineMatchAt(line, from);
        if (found.kind == markup::PlainSpan) {
            ++from;
            continue;
        }
        if (from > plainFrom)
            spans.append(plainSpan(line.mid(plainFrom, from - plainFrom)));
        spans.append(spanOfMatch(found, line.mid(from, found.end - from), context));
        from = plainFrom = found.end;
    }
    if (plainFrom < line.size())
        spans.append(plainSpan(line.mid(plainFrom)));
    return spans;
}

QList<MarkupBlock> buildMarkupBlocks(QStringView content, const MentionContext &context)
{
    QList<MarkupBlock> blocks;
    bool insideCode = false;
    QString code;
    const auto flushCode = [&] {
        MarkupBlock block;
        block.kind = markup::CodeBlock;
        block.text = trimmedEnd(code).toString();
        blocks.append(std::move(block));
        code.clear();
    };

    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineFeed = content.indexOf(u'\n', lineStart);
        const QStringView line
            = lineFeed < 0 ? content.mid(lineStart) : content.mid(lineStart, lineFeed - lineStart);
        if (trimmedStart(line).startsWith(u"```")) {
            if (insideCode)
                flushCode();
            insideCode = !insideCode;
        } else if (insideCode) {
            code += line;
            code += u'\n';
        } else if (line.startsWith(u'>')) {
            QStringView quoted = line.mid(1);
            if (!quoted.isEmpty() && isWhiteSpace(quoted[0]))
                quoted = quoted.mid(1);
            blocks.append(blockWithSpans(markup::QuoteBlock, quoted, context));
        } else if (std::optional<MarkupBlock> heading = headingOf(line, context)) {
            blocks.append(std::move(*heading));
        } else if (std::optional<MarkupBlock> item = listItemOf(line, context)) {
            blocks.append(std::move(*item));
        } else if (!isBlank(line)) {
            blocks.append(blockWithSpans(markup::ParagraphBlock, line, context));
        } else {
            blocks.append(MarkupBlock());
        }
        if (lineFeed < 0)
            break;
        lineStart = lineFeed + 1;
    }
    if (insideCode)
        flushCode();
    return blocks;
}

QString firstWebAddress(QStringView content)
{
    const auto endsAddress = [](QChar c) {
        return isWhiteSpace(c) || c == u'<' || c == u'>' || c == u'(' || c == u')' || c == u'「'
            || c == u'」';
    };
    qsizetype from = 0;
    while ((from = content.indexOf(u"http", from)) >= 0) {
        qsizetype afterScheme = from + 4;
        if (afterScheme < content.size() && content[afterScheme] == u's')
            ++afterScheme;
        if (content.mid(afterScheme).startsWith(u"://")) {
            qsizetype end = afterScheme + 3;
            while (end < content.size() && !endsAddress(content[end]))
                ++end;
            if (end > afterScheme + 3)
                return content.mid(from, end - from).toString();
        }
        ++from;
    }
    return QString();
}

} // namespace zuvo
