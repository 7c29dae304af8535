#include "core/ws/frame_arena.h"

#include <algorithm>
#include <atomic>
#include <boost/json/memory_resource.hpp>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace zuvo {

namespace {

bool overAligned(std::size_t align)
{
    return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

void *heapAllocate(std::size_t bytes, std::size_t align)
{
    if (overAligned(align))
        return ::operator new(bytes, std::align_val_t(align));
    return ::operator new(bytes);
}

// Unsized: clang offers sized deallocation only behind a flag.
void heapFree(void *p, std::size_t align)
{
    if (overAligned(align))
        ::operator delete(p, std::align_val_t(align));
    else
        ::operator delete(p);
}

} // namespace

struct FrameArena::Blocks
{
    struct Block
    {
        char *begin;
        char *end;
    };

    // Blocks of a fraction of the text: a handful for a large frame, while
    // the unused tail of the last one is never touched (large blocks are
    // mapped pages, resident only once written).
    explicit Blocks(std::size_t textBytes)
        : blockBytes(std::clamp<std::size_t>(textBytes / 2, 16 * 1024, 8 * 1024 * 1024))
    { }

    ~Blocks()
    {
        for (const Block &block : blocks)
            ::operator delete(block.begin);
    }

    Blocks(const Blocks &) = delete;
    Blocks &operator=(const Blocks &) = delete;

    void *allocate(std::size_t bytes, std::size_t align)
    {
        if (sealed.load(std::memory_order_acquire))
            return heapAllocate(bytes, align);
        const auto aligned = [align](char *p) {
            const auto address = reinterpret_cast<std::uintptr_t>(p);
            return p + (align - address % align) % align;
        };
        if (bytes > blockBytes / 4) {
            // A large array or text gets a block of its own, so that the
            // current block's space is not given up for it.
            return aligned(add(bytes + align));
        }
        char *start = next ? aligned(next) : nullptr;
        if (!start || start > end || std::size_t(end - start) < bytes) {
            next = add(blockBytes);
            end = next + blockBytes;
            start = aligned(next);
        }
        next = start + bytes;
        return start;
    }

    void deallocate(void *p, std::size_t align)
    {
        // The frame's own values go with the blocks.
        if (!owns(p))
            heapFree(p, align);
    }

    char *add(std::size_t bytes)
    {
        char *begin = static_cast<char *>(::operator new(bytes));
        const Block block { begin, begin + bytes };
        const auto at = std::upper_bound(
            blocks.begin(), blocks.end(), block,
            [](const Block &a, const Block &b) { return std::less<>()(a.begin, b.begin); });
        blocks.insert(at, block);
        return begin;
    }

    bool owns(const void *p) const
    {
        const char *at = static_cast<const char *>(p);
        const auto after
            = std::upper_bound(blocks.begin(), blocks.end(), at, [](const char *q, const Block &b) {
                  return std::less<>()(q, b.begin);
              });
        if (after == blocks.begin())
            return false;
        const Block &block = *std::prev(after);
        return !std::less<>()(at, block.begin) && std::less<>()(at, block.end);
    }

    const std::size_t blockBytes;
    std::vector<Block> blocks; // by address
    char *next = nullptr;
    char *end = nullptr;
    std::atomic<bool> sealed { false };
};

namespace {

// The resource the values hold; it shares the blocks with the arena's handle.
class BlockResource final : public boost::json::memory_resource
{
public:
    explicit BlockResource(std::shared_ptr<FrameArena::Blocks> blocks) : m_blocks(std::move(blocks))
    { }

private:
    void *do_allocate(std::size_t bytes, std::size_t align) override
    {
        return m_blocks->allocate(bytes, align);
    }
    void do_deallocate(void *p, std::size_t, std::size_t align) override
    {
        m_blocks->deallocate(p, align);
    }
    bool do_is_equal(const memory_resource &other) const noexcept override
    {
        return this == &other;
    }

    std::shared_ptr<FrameArena::Blocks> m_blocks;
};

} // namespace

FrameArena::FrameArena(std::size_t textBytes)
    : m_blocks(std::make_shared<Blocks>(textBytes)),
      m_storage(boost::json::make_shared_resource<BlockResource>(m_blocks))
{ }

void FrameArena::seal()
{
    m_blocks->sealed.store(true, std::memory_order_release);
}

std::size_t FrameArena::reservedBytes() const
{
    std::size_t bytes = 0;
    for (const Blocks::Block &block : m_blocks->blocks)
        bytes += std::size_t(block.end - block.begin);
    return bytes;
}

} // namespace zuvo
