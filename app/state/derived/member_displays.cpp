/*
 * Keeps the display objects that views bind to and recomputes them from the derived state when its
 * users, members or spaces change. The comparison in assign() keeps unaffected views quiet.
 */
#include "state/derived/member_displays.h"

#include "state/derived/derived_state.h"

namespace zuvo {

MemberDisplays::MemberDisplays(DerivedState &state) : QObject(&state), m_state(state)
{
    // Each goes out after the whole state is current.
    connect(&state, &DerivedState::allUsersChanged, this, &MemberDisplays::refresh);
    connect(&state, &DerivedState::membersChanged, this, &MemberDisplays::refresh);
    connect(&state, &DerivedState::serversChanged, this, &MemberDisplays::refresh);
}

MemberDisplay *MemberDisplays::forMember(const QString &serverId, const QString &userId)
{
    // Ids never hold a line break.
    return m_displays.obtain(serverId + u'\n' + userId, [&] {
        auto *display = new MemberDisplay(serverId, userId);
        // Filled before it is returned, so a view's first read already gets the current name and
        // colour.
        compute(display);
        return display;
    });
}

void MemberDisplays::refresh()
{
    // One state update can send several of the connected signals; the later passes then find equal
    // values and emit nothing.
    m_displays.forEach([this](const QString &, MemberDisplay *display) { compute(display); });
}

void MemberDisplays::compute(MemberDisplay *display) const
{
    display->assign(m_state.displayName(display->serverId(), display->userId()),
                    m_state.roleColor(display->serverId(), display->userId()));
}

void MemberDisplay::assign(QString displayName, QColor roleColor)
{
    if (displayName == m_displayName && roleColor == m_roleColor)
        return;
    // Both values are stored before the signal, so a handler never reads a new name with an old
    // colour.
    m_displayName = std::move(displayName);
    m_roleColor = roleColor;
    Q_EMIT changed();
}

} // namespace zuvo
