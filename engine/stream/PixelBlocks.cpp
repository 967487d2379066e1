/*
 * Compresses the raw pixel blocks of a save on worker threads ahead of the writer and hands them
 * out in write order. The constructor lists the bitmaps, plans jobs and starts one thread per
 * core. Each thread loops in compressAhead, taking the next job under m_mutex and storing its
 * result through finishPart. Meanwhile the writer calls take for each bitmap in turn, and giveBack
 * with each buffer it has written. m_next is moved only by take and limits how far the threads run
 * ahead; m_changed wakes both sides whenever a block finishes or is taken.
 */
#include "stream/PixelBlocks.h"

#include "imaging/Cancel.h"
#include "imaging/Parallel.h"
#include "stream/LayerRecord.h"

#include <algorithm>

namespace ie {

PixelBlocks::PixelBlocks(const std::vector<const LayerStack*>& stacks, int level)
    : m_level(level)
    , m_cancel(cancelFlag()) {
    // Only image layers whose pixels are stored as compressed raw bitmaps get a block, in the
    // order of the stacks and their layers; take matches bitmaps against this order.
    for (const LayerStack* stack : stacks)
        for (const auto& layer : stack->layers())
            if (layer->kind() == LayerKind::Image) {
                const auto& image = static_cast<const ImageLayer&>(*layer);
                if (storesRawZlibPixels(image)) m_bitmaps.push_back(&image.bitmap);
            }
    m_blocks.resize(m_bitmaps.size());
    // The fast level spreads each block over every core itself, when it is taken.
    if (level == kRawFastZlibLevel || threadCount() < 2 || m_bitmaps.empty()) return;
    // m_ahead both counts the threads and bounds how many blocks may be started and not yet taken.
    m_ahead = std::size_t(threadCount());
    planJobs();
    try {
        for (std::size_t t = 0; t < m_ahead; ++t)
            m_threads.emplace_back([this] { compressAhead(); });
    } catch (...) {
        // Threads already started must be joined here: the destructor does not run when a
        // constructor throws, and destroying a joinable std::thread terminates the program.
        stop();
        throw;
    }
}

PixelBlocks::~PixelBlocks() {
    stop();
}

void PixelBlocks::planJobs() {
    // Whole blocks keep every core busy until fewer blocks than cores are left: those go in parts.
    const std::size_t whole = m_bitmaps.size() - m_bitmaps.size() % m_ahead;
    // With 10 bitmaps and 4 cores, whole is 8: blocks 0 to 7 are one job each, and blocks 8 and 9
    // are split into up to 4 parts each by rawBitmapParts.
    for (std::size_t b = 0; b < m_bitmaps.size(); ++b) {
        const int parts = b < whole ? 1 : rawBitmapParts(*m_bitmaps[b], int(m_ahead));
        m_blocks[b].partsLeft = parts;
        if (parts > 1) m_blocks[b].parts.resize(std::size_t(parts));
        for (int p = 0; p < parts; ++p)
            m_jobs.push_back({ b, p, parts });
    }
}

void PixelBlocks::stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    // With m_threads empty, giveBack drops buffers from then on.
    m_threads.clear();
}

void PixelBlocks::compressAhead() {
    const CancelScope cancel(m_cancel);
    const InlineScope inlineWork; // these threads keep every core busy already
    RawBitmapScratch scratch;
    for (;;) {
        Job job {};
        {
            std::unique_lock lock(m_mutex);
            // A job may start only when its block lies within m_ahead blocks of the one the writer
            // waits for: with m_next 2 and m_ahead 4, jobs of blocks 2 to 5 may run.
            m_changed.wait(lock, [&] {
                return m_stopping || m_started == m_jobs.size()
                    || m_jobs[m_started].block < m_next + m_ahead;
            });
            if (m_stopping || m_started == m_jobs.size()) return;
            job = m_jobs[m_started++];
        }
        const Bitmap& bitmap = *m_bitmaps[job.block];
        std::vector<std::uint8_t> whole;
        io::DeflatePiece piece;
        // A failure is kept rather than thrown, so the block still completes and take rethrows it
        // on the writer's thread.
        std::exception_ptr error;
        try {
            if (job.parts == 1) {
                // The block keeps the buffer it was compressed into; a spare takes its place.
                const std::size_t n = compressRawBitmapInto(bitmap, m_level, scratch);
                whole = std::move(scratch.deflated);
                whole.resize(n);
                scratch.deflated = spare();
            } else
                piece = compressRawBitmapPart(bitmap, job.part, job.parts, m_level, scratch);
        } catch (...) {
            error = std::current_exception();
        }
        finishPart(job, std::move(whole), std::move(piece), error);
    }
}

void PixelBlocks::finishPart(const Job& job, std::vector<std::uint8_t> whole,
    io::DeflatePiece piece, std::exception_ptr error) {
    std::unique_lock lock(m_mutex);
    Block& block = m_blocks[job.block];
    if (error && !block.error) block.error = error;
    if (job.parts == 1)
        block.deflated = std::move(whole);
    else
        block.parts[std::size_t(job.part)] = std::move(piece);
    // Other parts of this block are still running; whichever thread finishes the last part
    // completes the block.
    if (--block.partsLeft > 0) return;
    if (job.parts > 1 && !block.error) {
        // The last part's thread joins them; the others go on meanwhile.
        std::vector<io::DeflatePiece> parts = std::move(block.parts);
        // The lock is dropped while joining so other threads can take jobs and finish parts;
        // `block` stays valid because m_blocks is never resized after construction.
        lock.unlock();
        std::vector<std::uint8_t> joined;
        std::exception_ptr joinError;
        try {
            joined = io::joinPieces(parts);
        } catch (...) {
            joinError = std::current_exception();
        }
        lock.lock();
        block.deflated = std::move(joined);
        // block.error was empty to get here, so the join's error, if any, becomes the block's.
        block.error = joinError;
    }
    block.done = true;
    lock.unlock();
    m_changed.notify_all();
}

std::vector<std::uint8_t> PixelBlocks::spare() {
    const std::lock_guard lock(m_mutex);
    if (m_spare.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(m_spare.back());
    m_spare.pop_back();
    return buffer;
}

void PixelBlocks::giveBack(std::vector<std::uint8_t> block) {
    const std::lock_guard lock(m_mutex);
    // Buffers are kept only while threads can reuse them, and at most m_ahead of them.
    if (!m_threads.empty() && m_spare.size() < m_ahead) m_spare.push_back(std::move(block));
}

std::vector<std::uint8_t> PixelBlocks::take(const Bitmap& bitmap) {
    // The match is by identity: only the very bitmap expected next comes from the compressed
    // blocks; any other is compressed now and m_next does not move.
    if (m_next >= m_bitmaps.size() || m_bitmaps[m_next] != &bitmap)
        return compressRawBitmap(bitmap, m_level);
    // Without threads nothing is compressed ahead, but m_next still advances so later bitmaps keep
    // matching in order.
    if (m_threads.empty()) {
        ++m_next;
        return compressRawBitmap(bitmap, m_level);
    }
    Block block;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_blocks[m_next].done; });
        block = std::move(m_blocks[m_next++]);
    }
    // Taking a block moved m_next on, which lets waiting threads start the jobs of one more block.
    m_changed.notify_all();
    if (block.error) std::rethrow_exception(block.error);
    return std::move(block.deflated);
}

} // namespace ie
