#pragma once

#include <QtGlobal>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zuvo::fuzz {

// The input as JSON, or nothing when it is not JSON.
inline std::optional<boost::json::value> parse(std::string_view text)
{
    boost::system::error_code error;
    boost::json::value value = boost::json::parse(text, error);
    if (error)
        return std::nullopt;
    return value;
}

inline std::string_view textOf(const std::uint8_t *data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char *>(data), size);
}

// Log lines of the code under test would only slow the run down.
inline void silenceLogs()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace zuvo::fuzz
