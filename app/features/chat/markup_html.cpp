/*
 * Builds the HTML for one run of styled spans by appending a fragment per span in order. The text
 * is escaped before the kind is looked at, so no branch inserts it raw. Both kinds of mention
 * share one chip style, but only a user mention becomes a link, whose target carries the user's
 * id.
 */
#include "features/chat/markup_html.h"

namespace zuvo {

namespace {

// Escaping must come before the line break replacement, or the inserted break tags would be
// escaped as well and show up as text.
QString escaped(const QString &text)
{
    // Line breaks inside a span stay visible as breaks.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

QString colour(const QColor &color)
{
    // This form has no alpha, so a half transparent red still comes out as "#ff0000".
    return color.name(QColor::HexRgb);
}

// A chip sits on the mention colour let through at this opacity; one's own
// mention stands out.
constexpr qreal chipOpacity = 0.18;
constexpr qreal ownChipOpacity = 0.45;

QString chipStyle(const QColor &mention, bool own)
{
    // The opacity replaces whatever alpha the mention colour had, while the chip's text stays
    // opaque. The background needs the form with alpha first: pure red at 0.18 becomes
    // "#2eff0000".
    QColor background = mention;
    background.setAlphaF(own ? ownChipOpacity : chipOpacity);
    return QLatin1String("text-decoration:none;font-weight:600;color:") + colour(mention)
        + QLatin1String(";background-color:") + background.name(QColor::HexArgb);
}

} // namespace

QString MarkupHtml::spansHtml(const QList<MarkupSpan> &spans, const QColor &mention,
                              const QColor &codeBackground)
{
    QString html;
    for (const MarkupSpan &span : spans) {
        const QString text = escaped(span.text);
        switch (span.kind) {
        case markup::PlainSpan:
            html += text;
            break;
        case markup::BoldSpan:
            html += QLatin1String("<b>") + text + QLatin1String("</b>");
            break;
        case markup::ItalicSpan:
            html += QLatin1String("<i>") + text + QLatin1String("</i>");
            break;
        case markup::StrikeSpan:
            html += QLatin1String("<s>") + text + QLatin1String("</s>");
            break;
        case markup::CodeSpan:
            html += QLatin1String("<code style=\"background-color:") + colour(codeBackground)
                + QLatin1String("\">") + text + QLatin1String("</code>");
            break;
        case markup::UserMentionSpan:
            // The id goes into the link percent-encoded: it can hold nothing
            // that ends the attribute.
            html += QLatin1String("<a href=\"user:")
                + QString::fromLatin1(QUrl::toPercentEncoding(span.userId))
                + QLatin1String("\" style=\"") + chipStyle(mention, span.mentionsSelf)
                + QLatin1String("\">") + text + QLatin1String("</a>");
            break;
        case markup::GroupMentionSpan:
            // A group chip gets the weaker tint even though it may include the signed-in user, and
            // with no link around it there is nothing to tap.
            html += QLatin1String("<span style=\"") + chipStyle(mention, false)
                + QLatin1String("\">") + text + QLatin1String("</span>");
            break;
        }
    }
    return html;
}

} // namespace zuvo
