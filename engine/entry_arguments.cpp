/*
 * Turns the raw command line into UTF-8 arguments by decoding each one to UTF-16, where errors and
 * length are checked, and encoding it again.
 */
#include "entry_arguments.h"

#include <QStringDecoder>

namespace zuvo::engine {

namespace {

QByteArray strictUtf8(const char *argument)
{
    // A leading byte order mark is part of the argument, not a marker.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless
                               | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(QByteArrayView(argument));
    if (decoder.hasError())
        return {};
    if (text.size() > maxArgumentLength) {
        text.truncate(maxArgumentLength);
        // If the last unit kept is a high surrogate, its other half was cut off, and the remainder
        // could not be encoded as valid UTF-8.
        if (text.back().isHighSurrogate())
            return {};
    }
    return text.toUtf8();
}

} // namespace

QByteArrayList entryArguments(int argc, const char *const *argv)
{
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(strictUtf8(argv[i]));
    return arguments;
}

} // namespace zuvo::engine
