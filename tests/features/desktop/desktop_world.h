#pragma once

#include "core/ws/event_client.h"

#include <boost/json.hpp>

namespace zuvo::testing {

// A small world for the desktop workspace, signed in as "me":
//  - "s1": categories "cat-a" [c3, c1] and "cat-b" [c2 (voice), c4, an id
//    the space does not hold]; its channels in order c1 … c5, c5 in no
//    category;
//  - "s2": category "cat-a" again [d1]; d2 in no category;
//  - "s3": no categories, e1 and e2;
//  - the DM "dm-lin" with "lin", the group "g1", and "lin" and "chen" as
//    friends, "wang" as an incoming request.
inline ReadyData desktopWorld()
{
    namespace json = boost::json;
    auto text = [](const char *id, const char *server, const char *name) {
        return json::object {
            { "_id", id }, { "channel_type", "TextChannel" }, { "server", server }, { "name", name }
        };
    };
    ReadyData data;
    data.users = {
        json::object {
            { "_id", "me" },
            { "username", "我" },
            { "online", true },
            { "relationship", "User" },
            { "relations",
              json::array { json::object { { "_id", "lin" }, { "status", "Friend" } },
                            json::object { { "_id", "chen" }, { "status", "Friend" } },
                            json::object { { "_id", "wang" }, { "status", "Incoming" } } } } },
        json::object { { "_id", "lin" }, { "username", "林小雨" }, { "online", true } },
        json::object { { "_id", "chen" }, { "username", "Chen" }, { "online", false } },
        json::object { { "_id", "wang" }, { "username", "王芳" }, { "online", true } },
    };
    data.servers = {
        json::object {
            { "_id", "s1" },
            { "owner", "me" },
            { "name", "读书会" },
            { "channels", json::array { "c1", "c2", "c3", "c4", "c5" } },
            { "categories",
              json::array {
                  json::object { { "id", "cat-a" },
                                 { "title", "文字" },
                                 { "channels", json::array { "c3", "c1" } } },
                  json::object { { "id", "cat-b" },
                                 { "title", "更多" },
                                 { "channels", json::array { "c2", "c4", "gone" } } } } } },
        json::object { { "_id", "s2" },
                       { "owner", "lin" },
                       { "name", "摄影" },
                       { "channels", json::array { "d1", "d2" } },
                       { "categories",
                         json::array { json::object { { "id", "cat-a" },
                                                      { "title", "公告区" },
                                                      { "channels", json::array { "d1" } } } } } },
        json::object { { "_id", "s3" },
                       { "owner", "lin" },
                       { "name", "散步" },
                       { "channels", json::array { "e1", "e2" } } },
    };
    json::object voice = text("c2", "s1", "语音室");
    voice["channel_type"] = "VoiceChannel";
    json::object described = text("c1", "s1", "闲聊");
    described["description"] = "  随便聊聊  ";
    data.channels = {
        described,
        voice,
        text("c3", "s1", "公告"),
        text("c4", "s1", "书单"),
        text("c5", "s1", "新人"),
        text("d1", "s2", "作品"),
        text("d2", "s2", "器材"),
        text("e1", "s3", "路线"),
        text("e2", "s3", "集合"),
        json::object { { "_id", "dm-lin" },
                       { "channel_type", "DirectMessage" },
                       { "recipients", json::array { "me", "lin" } } },
        json::object { { "_id", "g1" },
                       { "channel_type", "Group" },
                       { "name", "周末出游" },
                       { "recipients", json::array { "me", "lin", "chen" } } },
    };
    for (const char *server : { "s1", "s2" }) {
        for (const char *user : { "me", "lin", "chen" })
            data.members.append(json::object {
                { "_id", json::object { { "server", server }, { "user", user } } } });
    }
    return data;
}

} // namespace zuvo::testing
