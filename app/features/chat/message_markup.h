#pragma once

#include "features/chat/markup_block.h"
#include "features/chat/user_name_lookup.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace zuvo {

// Message text is stored and sent plain; these functions only decide how it
// is drawn. Nothing they return is ever read as rich text.

// Who mention chips name, and whose chips stand out.
struct MentionContext
{
    UserNameLookup userName; // may be empty: then every id is unknown
    QString selfId; // the signed-in user; empty when nobody is signed in
};

// The blocks of a message's content, top to bottom: one per line, except
// that the lines between two "```" fences make one code block (an unclosed
// fence runs to the end of the message).
QList<MarkupBlock> buildMarkupBlocks(QStringView content, const MentionContext &context);

// The spans of one line: bold, italic, struck-through and code text, user
// and group mention chips, and plain text between them. Text inside a
// styled span is not read further.
QList<MarkupSpan> markupInlineSpans(QStringView line, const MentionContext &context);

// The first http or https address in the content, for its link preview;
// empty when there is none. White space, "<", ">", "(", ")", "「" and "」"
// end an address.
QString firstWebAddress(QStringView content);

} // namespace zuvo
