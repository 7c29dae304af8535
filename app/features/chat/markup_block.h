#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace zuvo {

namespace markup {
Q_NAMESPACE
// Views compare kinds as Markup.HeadingBlock, Markup.BoldSpan, …
QML_NAMED_ELEMENT(Markup)

enum BlockKind {
    CodeBlock, // text holds the code, drawn as typed in a monospace box
    QuoteBlock,
    HeadingBlock, // level 1 to 3
    ListItemBlock, // marker holds "•" or the number with its full stop
    ParagraphBlock,
    GapBlock, // an empty or all-white line: about half a line of space
};
Q_ENUM_NS(BlockKind)

enum SpanKind {
    PlainSpan,
    BoldSpan,
    ItalicSpan,
    StrikeSpan,
    CodeSpan,
    UserMentionSpan, // a chip; tapping it opens the user's profile
    GroupMentionSpan, // a chip for "@everyone" or "@here"; not tappable
};
Q_ENUM_NS(SpanKind)
} // namespace markup

// One styled piece of a line. Its text is always drawn as plain text.
struct MarkupSpan
{
    Q_GADGET
    QML_VALUE_TYPE(markupSpan)
    Q_PROPERTY(zuvo::markup::SpanKind kind MEMBER kind)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(bool mentionsSelf MEMBER mentionsSelf)

public:
    markup::SpanKind kind = markup::PlainSpan;
    QString text; // without its markers; a chip's "@" + name
    QString userId; // the mentioned user of a user chip
    bool mentionsSelf = false; // a user chip of the signed-in user: the stronger tint

    bool operator==(const MarkupSpan &) const = default;
};

// One block of a message's text, top to bottom.
struct MarkupBlock
{
    Q_GADGET
    QML_VALUE_TYPE(markupBlock)
    Q_PROPERTY(zuvo::markup::BlockKind kind MEMBER kind)
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString marker MEMBER marker)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QVariantList spans READ qmlSpans)

public:
    markup::BlockKind kind = markup::GapBlock;
    int level = 0; // a heading's level
    QString marker; // a list item's marker
    QString text; // a code block's code
    QList<MarkupSpan> spans; // quotes, headings, list items and paragraphs

    bool operator==(const MarkupBlock &) const = default;

private:
    QVariantList qmlSpans() const;
};

} // namespace zuvo

// Lists of spans and blocks grow by moving their bytes.
Q_DECLARE_TYPEINFO(zuvo::MarkupSpan, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(zuvo::MarkupBlock, Q_RELOCATABLE_TYPE);
