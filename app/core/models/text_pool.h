#pragma once

#include "core/models/json_reader.h"

#include <QString>
#include <boost/json/value.hpp>
#include <string_view>
#include <unordered_map>

namespace zuvo {

// One QString per distinct text while a large frame is read: a Ready names
// each space and its roles in all of its members, and ids read through the
// pool share one copy instead of one conversion and one allocation each.
// Meant for texts that repeat close together (members come grouped by
// space): each text that is not the last one read costs a hash lookup.
// The frame's values must outlive the pool.
class TextPool
{
public:
    // json::textOf(value), shared with every equal text read before.
    QString textOf(const boost::json::value &value)
    {
        if (!value.is_string())
            return json::textOf(value);
        const boost::json::string &text = value.get_string();
        const std::string_view key(text.data(), text.size());
        if (m_last && m_last->first == key)
            return m_last->second;
        auto [it, added] = m_texts.try_emplace(key);
        if (added)
            it->second = json::toQString(text);
        m_last = &*it;
        return it->second;
    }

private:
    std::unordered_map<std::string_view, QString> m_texts;
    const std::pair<const std::string_view, QString> *m_last = nullptr;
};

} // namespace zuvo
