// The zlib pixel blocks of the image layers a save writes, compressed ahead on every core.
#pragma once

#include "imaging/Bitmap.h"
#include "layers/LayerStack.h"
#include "stream/RawBitmap.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace ie {

/// Threads of its own, one per core, compress the blocks (each a layer's raw bitmap, one
/// whole-buffer job) in write order while the writer writes the ones before, never more than one
/// per core ahead of it. The last blocks, which would leave cores idle, are compressed in parts
/// on every core and joined.
class PixelBlocks {
public:
    /// The blocks of the image layers of `stacks` that are saved as compressed raw bitmaps, in
    /// the order a save writes them, at zlib `level` (kRawZlibLevel or kRawFastZlibLevel).
    /// Compressing starts at once, under this thread's cancel flag.
    explicit PixelBlocks(const std::vector<const LayerStack*>& stacks, int level = kRawZlibLevel);

    /// Stops compressing: blocks not taken are dropped.
    ~PixelBlocks();

    PixelBlocks(const PixelBlocks&) = delete;
    PixelBlocks& operator=(const PixelBlocks&) = delete;

    /// The compressed raw bitmap of `bitmap`: the next block in write order comes from the ones
    /// compressed ahead (rethrowing what its compression threw); a bitmap out of order is
    /// compressed now.
    std::vector<std::uint8_t> take(const Bitmap& bitmap);

    /// A block taken and written: its buffer serves a later block (its pages are in use
    /// already, so it is neither faulted in nor copied again).
    void giveBack(std::vector<std::uint8_t> block);

private:
    struct Block {
        std::vector<io::DeflatePiece> parts; ///< when compressed in parts, till they are joined
        int partsLeft = 1;
        std::vector<std::uint8_t> deflated;
        std::exception_ptr error;
        bool done = false;
    };
    struct Job {
        std::size_t block;
        int part;
        int parts; ///< 1 for a whole block
    };

    void planJobs();
    void compressAhead(); ///< the loop of a compressing thread
    void finishPart(const Job& job, std::vector<std::uint8_t> whole, io::DeflatePiece piece,
        std::exception_ptr error);
    std::vector<std::uint8_t> spare(); ///< a buffer given back, or an empty one
    void stop();

    int m_level;
    std::vector<const Bitmap*> m_bitmaps;
    std::vector<Block> m_blocks;
    std::vector<Job> m_jobs; ///< in write order
    std::vector<std::vector<std::uint8_t>> m_spare; ///< buffers given back
    std::size_t m_ahead = 0; ///< how many blocks may be started and not yet taken
    std::size_t m_next = 0; ///< the next block in write order
    std::size_t m_started = 0; ///< jobs before this one have a thread
    bool m_stopping = false;
    const std::atomic<bool>* m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_threads;
};

} // namespace ie
