/*
 * Holds the built-in emoji as UTF-16 literals and serves them as Qt strings, whole or filtered by
 * a search. The first call to emojiTable() converts the literals through buildTable(), and later
 * calls return the same list. searchEmoji() walks that shared list and copies out the matching
 * entries, so its result can be changed without touching the table. The order of the literals
 * decides both the display order and the order of search results.
 */
#include "core/widgets/emoji_table.h"

#include <initializer_list>

namespace zuvo {

namespace {

// One emoji as it is written in the literal table. Both members point to zero-terminated string
// literals, which live as long as the program, so nothing here owns or frees memory.
struct RawEntry
{
    // A string and not a single character, because one emoji can take several UTF-16 units: 👍
    // needs a surrogate pair, and ❤️ is a heart followed by a variation selector.
    const char16_t *emoji;
    // Words separated by spaces. Their order matters to the search: "heart eyes" finds 😍, while
    // "eyes heart" finds nothing.
    const char16_t *keywords;
};

// One group of the literal table. It only refers to its entries, and buildTable() makes the copies
// that the rest of the program uses.
struct RawCategory
{
    // Serves as the display name and also as the key that EmojiModel compares with its category,
    // so a changed name must be changed wherever a category is selected by name.
    const char16_t *name;
    std::initializer_list<RawEntry> entries;
};

// The built-in set. Keywords mix English and Chinese words and are searched
// as one text, so a query may span two words.
const std::initializer_list<RawCategory> rawTable = {
    { u"常用",
      {
          { u"👍", u"thumb up 赞 好的" },
          { u"👎", u"thumb down 踩" },
          { u"❤️", u"heart 红心 爱 love" },
          { u"🔥", u"fire 火 热门 fire" },
          { u"😂", u"joy 笑哭 lol haha" },
          { u"😮", u"surprised 惊讶 哇 wow" },
          { u"😢", u"cry 哭 crying sad" },
          { u"🤣", u"rofl 笑死 laughing" },
          { u"👏", u"clap 鼓掌 掌声 clap" },
          { u"🎉", u"tada 庆祝 派对 party celebrate" },
          { u"🙏", u"pray 感谢 拜谢 thanks please" },
          { u"😍", u"heart eyes 花痴 爱了 love" },
          { u"🤔", u"thinking 思考 想想 hmm" },
          { u"😭", u"sob 大哭 sob bawling" },
          { u"😅", u"sweat smile 尴尬 汗 phew" },
          { u"💯", u"hundred 一百分满分 100 perfect" },
          { u"✅", u"check 完成 对 correct done ok" },
          { u"❌", u"x 错 否定 wrong no cross" },
          { u"⭐", u"star 星 收藏 star" },
          { u"👀", u"eyes 看 瞧 look watch" },
      } },
    { u"笑脸",
      {
          { u"😀", u"grin 开心 grin" },
          { u"😃", u"smiley 开心 smiley" },
          { u"😄", u"smile 微笑 smile" },
          { u"😁", u"beam 嘿嘿 beam grin" },
          { u"😆", u"laughing 大笑 laughing lol" },
          { u"🙂", u"slight smile 微笑 slightly" },
          { u"😉", u"wink 眨眼 wink" },
          { u"😊", u"blush 害羞 温柔 blush" },
          { u"🙃", u"upside down 倒脸 upside" },
          { u"😋", u"yum 好吃 yum delicious" },
          { u"😛", u"tongue 吐舌 tongue" },
          { u"😜", u"wink tongue 调皮 zany" },
          { u"🤪", u"zany 疯狂 crazy zany" },
          { u"😝", u"squint tongue 得意 squint" },
          { u"🤑", u"money face 财迷 money" },
          { u"🤗", u"hug 拥抱 抱抱 hug" },
          { u"🤭", u"hand over mouth 捂嘴 giggle" },
          { u"🤫", u"shush 嘘 shush quiet" },
          { u"🤥", u"lying 撒谎 lying pinocchio" },
          { u"😶", u"neutral 无语 neutral blank" },
          { u"😐", u"neutral face 面无表情 neutral" },
          { u"😑", u"expressionless 无奈 expressionless" },
          { u"😒", u"unamused 无聊 不屑 unamused meh" },
          { u"🙄", u"roll eyes 翻白眼 roll eyes" },
          { u"😏", u"smirk 得意 smirk" },
          { u"😴", u"sleeping 睡觉 sleeping zzz" },
          { u"🤤", u"drooling 流口水 drool" },
          { u"😪", u"sleepy 困 sleepy" },
          { u"😵", u"dizzy 晕 dizzy" },
          { u"🤯", u"exploding head 爆炸 exploding mind blown" },
          { u"🥳", u"party 庆祝 派对 party" },
          { u"😎", u"cool 酷 sunglasses cool" },
          { u"🤓", u"nerd 学霸 nerd glasses" },
          { u"🥺", u"pleading 求求 撒 pleading puppy" },
          { u"😤", u"triumph 哼 傲娇 triumph huff" },
          { u"😡", u"rage 生气 愤怒 rage angry" },
          { u"🤬", u"cursing 骂人 cursing" },
          { u"😱", u"fear 恐惧 吓到 scream fear" },
          { u"😨", u"fearful 害怕 fearful" },
          { u"🥶", u"cold 冷 冻 cold freezing" },
          { u"🥵", u"hot 热 累 hot heat" },
          { u"😷", u"mask 口罩 mask sick" },
          { u"🤒", u"thermometer 发烧 sick" },
          { u"🤕", u"bandage 受伤 hurt bandage" },
          { u"🤢", u"nauseated 恶心 nausea sick" },
          { u"🤮", u"vomit 吐 vomit" },
          { u"🥱", u"yawn 打哈欠 yawn tired" },
          { u"😈", u"devil 恶魔 坏笑 devil imp" },
          { u"👻", u"ghost 鬼 幽灵 ghost boo" },
          { u"💀", u"skull 骷髅 skull dead" },
      } },
    { u"手势",
      {
          { u"👋", u"wave 挥手 你好 bye wave hello" },
          { u"🤚", u"raised back of hand 手 raised" },
          { u"✋", u"hand 举手 停 stop hand high five" },
          { u"🖖", u"vulcan 瓦肯礼 vulcan spock" },
          { u"👌", u"ok 好的 ok perfect" },
          { u"🤌", u"pinched fingers 捏 italian" },
          { u"✌️", u"victory 胜利 耶 victory peace" },
          { u"🤞", u"crossed fingers 祈祷 luck crossed" },
          { u"🤟", u"love you 爱你 love you" },
          { u"🤘", u"rock 摇滚 rock metal" },
          { u"🤙", u"call me 打给我 call shaka" },
          { u"👈", u"point left 左指 point left" },
          { u"👉", u"point right 右指 point right" },
          { u"👆", u"point up 上指 point up" },
          { u"👇", u"point down 下指 point down" },
          { u"☝️", u"index up 注意 index up" },
          { u"✊", u"fist 拳头 fist punch" },
          { u"👊", u"punch 打拳 punch fist bump" },
          { u"🤛", u"left fist 左拳 left fist" },
          { u"🤜", u"right fist 右拳 right fist" },
          { u"🙌", u"raised hands 举双手 万岁 raised hands hooray" },
          { u"🤝", u"handshake 握手 合作 handshake deal" },
          { u"💪", u"muscle 加油 强 muscle strong flex" },
          { u"🫡", u"salute 敬礼 salute" },
      } },
    { u"爱心",
      {
          { u"🧡", u"orange heart 橙心 orange" },
          { u"💛", u"yellow heart 黄心 yellow" },
          { u"💚", u"green heart 绿心 green" },
          { u"💙", u"blue heart 蓝心 blue" },
          { u"💜", u"purple heart 紫心 purple" },
          { u"🖤", u"black heart 黑心 black" },
          { u"🤍", u"white heart 白心 white" },
          { u"🤎", u"brown heart 棕心 brown" },
          { u"💔", u"broken heart 破碎 heart broken" },
          { u"❣️", u"heart exclamation 心感叹" },
          { u"💕", u"two hearts 双心 two hearts love" },
          { u"💞", u"revolving hearts 旋转心 revolving" },
          { u"💓", u"beating heart 心跳 beating" },
          { u"💗", u"growing heart 长心 growing" },
          { u"💖", u"sparkling heart 闪亮心 sparkling" },
          { u"💘", u"cupid heart 丘比特 cupid" },
          { u"💝", u"gift heart 礼物心 gift" },
          { u"💟", u"heart decoration 心装饰" },
      } },
    { u"动物食物",
      {
          { u"🐶", u"dog 狗 dog puppy" },
          { u"🐱", u"cat 猫 cat kitten" },
          { u"🐭", u"mouse 鼠 mouse" },
          { u"🐹", u"hamster 仓鼠 hamster" },
          { u"🐰", u"rabbit 兔 rabbit bunny" },
          { u"🦊", u"fox 狐狸 fox" },
          { u"🐻", u"bear 熊 bear" },
          { u"🐼", u"panda 熊猫 panda" },
          { u"🐨", u"koala 考拉 koala" },
          { u"🐯", u"tiger 虎 tiger" },
          { u"🦁", u"lion 狮 lion" },
          { u"🐮", u"cow 牛 cow" },
          { u"🐷", u"pig 猪 pig" },
          { u"🐸", u"frog 青蛙 frog" },
          { u"🐵", u"monkey 猴 monkey" },
          { u"🐔", u"chicken 鸡 chicken" },
          { u"🐧", u"penguin 企鹅 penguin" },
          { u"🐦", u"bird 鸟 bird" },
          { u"🦆", u"duck 鸭 duck" },
          { u"🦉", u"owl 猫头鹰 owl" },
          { u"🐴", u"horse 马 horse" },
          { u"🦄", u"unicorn 独角兽 unicorn" },
          { u"🐝", u"bee 蜜蜂 bee" },
          { u"🐟", u"fish 鱼 fish" },
          { u"🐙", u"octopus 章鱼 octopus" },
          { u"🍔", u"burger 汉堡 burger" },
          { u"🍟", u"fries 薯条 fries" },
          { u"🍕", u"pizza 披萨 pizza" },
          { u"🍜", u"noodles 面条 noodles ramen" },
          { u"🍣", u"sushi 寿司 sushi" },
          { u"🍰", u"cake 蛋糕 cake" },
          { u"🍦", u"ice cream 冰淇淋 ice cream" },
          { u"🍩", u"donut 甜甜圈 donut" },
          { u"☕", u"coffee 咖啡 coffee tea" },
          { u"🍺", u"beer 啤酒 beer" },
          { u"🍉", u"watermelon 西瓜 watermelon" },
          { u"🍓", u"strawberry 草莓 strawberry" },
          { u"🍗", u"chicken leg 鸡腿 drumstick" },
      } },
    { u"物品符号",
      {
          { u"🎮", u"game 游戏 game controller" },
          { u"🎧", u"headphone 耳机 headphone music" },
          { u"🎤", u"microphone 麦克风 mic sing" },
          { u"🎵", u"music note 音乐 music note" },
          { u"📱", u"phone 手机 phone" },
          { u"💻", u"laptop 电脑 laptop computer" },
          { u"⚡", u"zap 闪电 zap lightning fast" },
          { u"✨", u"sparkles 闪 sparkles shine" },
          { u"🌈", u"rainbow 彩虹 rainbow" },
          { u"☀️", u"sun 太阳 sun sunny" },
          { u"🌙", u"moon 月亮 moon night" },
          { u"☁️", u"cloud 云 cloud" },
          { u"🌊", u"wave 海浪 wave water" },
          { u"🏆", u"trophy 奖杯 trophy win" },
          { u"🥇", u"gold medal 金牌 gold medal first" },
          { u"⚽", u"soccer 足球 soccer football" },
          { u"🏀", u"basketball 篮球 basketball" },
          { u"🎁", u"gift 礼物 gift present" },
          { u"💰", u"money bag 钱 money bag" },
          { u"💎", u"gem 钻石 gem diamond" },
          { u"⏰", u"alarm clock 闹钟 alarm time" },
          { u"📌", u"pushpin 图钉 pin" },
          { u"🔔", u"bell 铃铛 bell notify" },
          { u"🚀", u"rocket 火箭 rocket launch" },
          { u"✈️", u"plane 飞机 plane flight" },
          { u"🏠", u"house 房子 house home" },
          { u"❗", u"exclamation 感叹 warning important" },
          { u"❓", u"question 问号 question" },
          { u"💤", u"zzz 睡 zzz sleep" },
          { u"♻️", u"recycle 回收 recycle" },
      } },
};

// Converts the literals into the public types, category by category, keeping their order. It
// allocates strings for every entry, which is why emojiTable() runs it once and keeps the result.
QList<EmojiCategory> buildTable()
{
    QList<EmojiCategory> table;
    for (const RawCategory &raw : rawTable) {
        // Starts with an empty entry list that the inner loop fills. Without a length argument,
        // fromUtf16 reads up to the terminating zero, so each literal must be a complete
        // zero-terminated string.
        EmojiCategory category { QString::fromUtf16(raw.name), {} };
        for (const RawEntry &entry : raw.entries) {
            // The braces fill EmojiEntry by position, emoji first and keywords second. Both are
            // QString, so swapping them would still compile but would show the keywords and search
            // the emoji.
            category.entries.append(
                { QString::fromUtf16(entry.emoji), QString::fromUtf16(entry.keywords) });
        }
        // Moves the finished category, entry list included, into the table; category is not used
        // again in this pass.
        table.append(std::move(category));
    }
    return table;
}

} // namespace

// Returns a reference to the one table, so callers can iterate over it without copying. The table
// is const and stays valid until static objects are destroyed at program exit.
const QList<EmojiCategory> &emojiTable()
{
    // A local static is built on the first call, and the language guarantees that concurrent first
    // calls build it just once.
    static const QList<EmojiCategory> table = buildTable();
    return table;
}

// Scans the whole table and tests each keyword text for the cleaned query as a plain substring,
// not word by word. For example, " LOL " becomes "lol" and yields 😂 from the first category, then
// 😆 from the second. Parts of words match as well: "ok" also finds 👀 through "look". The cost is
// one pass over the table for each call, with no index to keep up to date.
QList<EmojiEntry> searchEmoji(const QString &query)
{
    // Only the outer whitespace goes; spaces between words stay and must match the single spaces
    // in the keywords.
    const QString needle = query.trimmed().toLower();
    QList<EmojiEntry> found;
    // Needed because each string contains the empty string: without this return, a blank query
    // would match the whole table.
    if (needle.isEmpty())
        return found;
    // Remembers the emoji already returned, by their text. If an emoji is listed in two
    // categories, the first one whose keywords match supplies the entry, and later ones are
    // skipped even if their keywords differ.
    QSet<QString> seen;
    for (const EmojiCategory &category : emojiTable()) {
        for (const EmojiEntry &entry : category.entries) {
            // Lowercases the keywords too, so an entry added with capital letters can still be
            // found. The cheaper set lookup only matters for entries that match.
            if (entry.keywords.toLower().contains(needle) && !seen.contains(entry.emoji)) {
                // Recorded only on a match, so an entry whose keywords miss does not hide a later
                // one with the same emoji.
                seen.insert(entry.emoji);
                found.append(entry);
            }
        }
    }
    return found;
}

} // namespace zuvo
