// Message text markup: the blocks and spans of the longest message the
// composer sends (2,000 UTF-16 units), holding every construct the markup
// knows, as a row would build them each time it is drawn.

#include "features/chat/message_markup.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <iterator>

using namespace zuvo;

namespace {

constexpr qsizetype messageLength = 2'000;

// Every block kind and span kind, mentions of known, unknown and signed-in
// users, a web address, Chinese and Latin text; repeated to the full length.
QString longMessage()
{
    static const QString lines[] = {
        QStringLiteral("# 本周发布说明"),
        QStringLiteral(
            "大家好 <@U1>，这是 **重要** 的 *更新*，旧的 ~~方案~~ 不再使用，命令是 `make all`。"),
        QStringLiteral("## 变更"),
        QStringLiteral("- 修复了 **登录** 问题，感谢 <@U2> 和 <@U9>"),
        QStringLiteral("* 新增 *暗色* 主题 @everyone"),
        QStringLiteral("1. 第一步：打开 https://example.com/docs/start"),
        QStringLiteral("2. 第二步：运行 `./setup --all` 然后 ~~重启~~ 刷新"),
        QString(),
        QStringLiteral("> 引用 <@ME> 的话：**别忘了** 写测试 @here"),
        QStringLiteral("```cpp"),
        QStringLiteral("int main() { return **not** markup; }"),
        QStringLiteral("    // <@U1> stays as typed"),
        QStringLiteral("```"),
        QStringLiteral("### 备注"),
        QStringLiteral("一个 ** 孤立的星号，和 `` 两个反引号，还有 <@a_b> 不是提及。"),
        QString(),
    };
    QString message;
    for (qsizetype i = 0; message.size() < messageLength; ++i)
        message += lines[i % std::size(lines)] + QLatin1Char('\n');
    message.truncate(messageLength);
    return message;
}

MentionContext context()
{
    static const QHash<QString, QString> names {
        { QStringLiteral("U1"), QStringLiteral("alice") },
        { QStringLiteral("U2"), QStringLiteral("张三") },
        { QStringLiteral("ME"), QStringLiteral("me") },
    };
    return { [](const QString &id) -> std::optional<QString> {
                const auto name = names.constFind(id);
                if (name == names.cend())
                    return std::nullopt;
                return *name;
            },
             QStringLiteral("ME") };
}

void BM_BuildBlocks(benchmark::State &state)
{
    const QString message = longMessage();
    const MentionContext mentions = context();
    qsizetype blocks = 0;
    for (auto _ : state) {
        const QList<MarkupBlock> built = buildMarkupBlocks(message, mentions);
        blocks = built.size();
        benchmark::DoNotOptimize(built.constData());
    }
    state.counters["chars"] = double(message.size());
    state.counters["blocks"] = double(blocks);
}
BENCHMARK(BM_BuildBlocks)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_FirstWebAddress(benchmark::State &state)
{
    const QString message = longMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(firstWebAddress(message));
}
BENCHMARK(BM_FirstWebAddress)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
