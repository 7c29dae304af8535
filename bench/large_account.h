#pragma once

// The large account the benchmarks load: 200 spaces, 5,000 channels (plus
// 100 DMs), 20,000 users, 100,000 members, 2,000 roles.

#include <string>

namespace zuvo::largeAccount {

constexpr int spaceCount = 200;
constexpr int channelsPerSpace = 25; // 5,000 channels
constexpr int userCount = 20000;
constexpr int membersPerSpace = 500; // 100,000 members
constexpr int rolesPerSpace = 10; // 2,000 roles

// Ids shaped like the server's: 26 characters.
std::string spaceId(int space);
std::string channelId(int space, int channel);
std::string roleId(int space, int role);
std::string userId(int user);
// The user of a space's member.
int memberUser(int space, int member);

// The account's Ready frame as JSON text (20.4 MB).
std::string readyFrame();

} // namespace zuvo::largeAccount
