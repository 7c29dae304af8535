#pragma once

#include <boost/json/storage_ptr.hpp>
#include <cstddef>
#include <memory>

namespace zuvo {

// Memory for the values of one large parsed frame. While the frame is read,
// values are carved out of a few large blocks instead of one heap block
// each, which makes the parse cheaper and frees the frame in a few calls.
// Once sealed, the arena hands out heap memory: Boost.JSON allocates copies
// and edits of a value from the value's own resource, and those must be
// freed when they go instead of growing the arena for as long as any of the
// frame is alive. The blocks are freed with the last value that uses them.
//
// Until seal() one thread uses it; after, any thread.
class FrameArena
{
public:
    // An arena for a frame of about `textBytes` of JSON.
    explicit FrameArena(std::size_t textBytes);

    // The resource to parse into.
    const boost::json::storage_ptr &storage() const { return m_storage; }
    // Further allocations go to the heap.
    void seal();
    // The bytes of its blocks.
    std::size_t reservedBytes() const;

    struct Blocks;

private:
    std::shared_ptr<Blocks> m_blocks;
    boost::json::storage_ptr m_storage;
};

} // namespace zuvo
