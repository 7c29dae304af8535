#include "core/permissions/permission_bit.h"

namespace zuvo {

const PermissionBits &permissionBitsAll()
{
    static const PermissionBits all = PermissionBits::allUpTo(PermissionBit::HighestServerBit);
    return all;
}

PermissionBits maskToServerBits(const PermissionBits &bits)
{
    return bits & permissionBitsAll();
}

qint64 permissionWireInteger(const PermissionBits &bits)
{
    // Below 2^53 after the mask, so the conversion is exact.
    return maskToServerBits(bits).toInt64Saturating();
}

QString permissionWireText(const PermissionBits &bits)
{
    // Text carries any width: bits the client does not know stay as the
    // server holds them. A negative value is no set of bits; it is cut like a
    // number rather than sent with a sign.
    if (bits < PermissionBits())
        return maskToServerBits(bits).toDecimal();
    return bits.toDecimal();
}

} // namespace zuvo
