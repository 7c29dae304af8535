/*
 * Keeps permission values as signed integers of arbitrary width, so masks and shifts are not bound
 * to 64 bits. parsePermissionBits picks a reading by JSON kind and leaves whatever is neither null
 * nor a number to fromDecimal. The binary operators return new values, while &= and |= change the
 * left operand in place. Only toInt64Saturating narrows the width, by clamping.
 */
#include "core/permissions/permission_bits.h"

#include "core/models/json_reader.h"

#include <cmath>
#include <limits>

namespace zuvo {

PermissionBits PermissionBits::allUpTo(int highestBit)
{
    // For highestBit 3 this is (1 << 4) - 1 = 15, bits 0 to 3. The shift works on Integer, so a
    // highestBit of 63 or more does not overflow.
    return PermissionBits((Integer(1) << (highestBit + 1)) - 1);
}

PermissionBits PermissionBits::bit(int index)
{
    return PermissionBits(Integer(1) << index);
}

std::optional<PermissionBits> PermissionBits::fromDecimal(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    qsizetype start = 0;
    if (!trimmed.isEmpty() && (trimmed.front() == u'-' || trimmed.front() == u'+'))
        start = 1;
    const QStringView digits = trimmed.mid(start);
    // A lone sign ends here too, so at least one character follows for the loop to check.
    if (digits.isEmpty() || digits.size() > maxDecimalDigits)
        return std::nullopt;
    // Read by hand in blocks of up to 18 digits: cpp_int's own text reader
    // takes a leading 0 as octal and throws on what it cannot read.
    constexpr qsizetype blockSize = 18;
    Integer value;
    for (qsizetype at = 0; at < digits.size(); at += blockSize) {
        const QStringView block = digits.mid(at, blockSize);
        quint64 part = 0;
        quint64 scale = 1;
        for (const QChar digit : block) {
            if (digit < u'0' || digit > u'9')
                return std::nullopt;
            // Eighteen digits stay below 10^18, so neither part nor scale can overflow 64 bits.
            part = part * 10 + quint64(digit.unicode() - u'0');
            scale *= 10;
        }
        // The scale follows the block's real length, which matters for a short last block: twenty
        // digits are read as 18 and 2, and the second round multiplies by 100 before adding.
        value = value * scale + part;
    }
    if (trimmed.front() == u'-')
        value = -value;
    return PermissionBits(std::move(value));
}

QString PermissionBits::toDecimal() const
{
    return QString::fromStdString(m_value.str());
}

bool PermissionBits::testBit(int index) const
{
    // Shifting keeps the sign, so bits of negative values read as two's
    // complement (cpp_int's bit_test looks at the magnitude only).
    return ((m_value >> index) & 1) != 0;
}

qint64 PermissionBits::toInt64Saturating() const
{
    static const Integer max = std::numeric_limits<qint64>::max();
    static const Integer min = std::numeric_limits<qint64>::min();
    if (m_value > max)
        return std::numeric_limits<qint64>::max();
    if (m_value < min)
        return std::numeric_limits<qint64>::min();
    return m_value.convert_to<qint64>();
}

PermissionBits PermissionBits::operator~() const
{
    // NOT without a fixed width: ~5 is -6, and 7 & -6 gives 2, which clears bits 0 and 2.
    return PermissionBits(Integer(-m_value - 1));
}

PermissionBits PermissionBits::operator&(const PermissionBits &other) const
{
    return PermissionBits(Integer(m_value & other.m_value));
}

PermissionBits PermissionBits::operator|(const PermissionBits &other) const
{
    return PermissionBits(Integer(m_value | other.m_value));
}

PermissionBits PermissionBits::operator^(const PermissionBits &other) const
{
    return PermissionBits(Integer(m_value ^ other.m_value));
}

PermissionBits PermissionBits::operator<<(int shift) const
{
    return PermissionBits(Integer(m_value << shift));
}

PermissionBits PermissionBits::operator>>(int shift) const
{
    return PermissionBits(Integer(m_value >> shift));
}

PermissionBits &PermissionBits::operator&=(const PermissionBits &other)
{
    m_value &= other.m_value;
    return *this;
}

PermissionBits &PermissionBits::operator|=(const PermissionBits &other)
{
    m_value |= other.m_value;
    return *this;
}

std::optional<PermissionBits> parsePermissionBits(const boost::json::value &value)
{
    switch (value.kind()) {
    case boost::json::kind::null:
        return std::nullopt;
    case boost::json::kind::int64:
        return PermissionBits(value.get_int64());
    case boost::json::kind::uint64:
        // Built through Integer because values above 2^63 - 1 do not fit the qint64 constructor.
        return PermissionBits(PermissionBits::Integer(value.get_uint64()));
    case boost::json::kind::double_: {
        const double number = std::trunc(value.get_double());
        // NaN and the infinities pass through trunc unchanged and have no integer form.
        if (!std::isfinite(number))
            return std::nullopt;
        return PermissionBits(PermissionBits::Integer(number));
    }
    default:
        return PermissionBits::fromDecimal(json::textOf(value));
    }
}

} // namespace zuvo
