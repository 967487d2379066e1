/*
 * Opens libtiff handles that read from a ByteSource or write into a ByteSink through the cursor
 * classes, and turns libtiff's messages into ie::Error text. Each handle installs its own error
 * and warning handlers, which keep the first error; process-wide handlers, set once, keep the
 * latest handle-less error in a thread-local string. open() caps libtiff's single allocations at
 * the decode limit. fail() and close() build the thrown message from the sink's own failure first,
 * then the handle's error, then the global one.
 */
#include "io/codecs/TiffHandle.h"

#include "imaging/Error.h"
#include "io/codecs/DecodeLimits.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace ie::io {

namespace {

// Messages that libtiff routes through its process-wide handlers (paths without a handle).
thread_local std::string t_globalError;

// The message is cut to 511 characters and prefixed with the module unless it already names it:
// module TIFFReadDirectory with text "bad value" gives "TIFFReadDirectory: bad value".
std::string formatMessage(const char* module, const char* fmt, va_list ap) {
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    std::string msg = buf;
    if (module && *module && msg.find(module) == std::string::npos)
        msg = std::string(module) + ": " + msg;
    return msg;
}

void globalError(const char* module, const char* fmt, va_list ap) {
    // Thread-local, so decodes running on other threads don't overwrite each other's message.
    t_globalError = formatMessage(module, fmt, ap);
}

// Warnings are dropped.
void globalWarning(const char*, const char*, va_list) { }

// call_once installs the process-wide handlers a single time, even when handles open concurrently.
void silenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(globalError);
        TIFFSetWarningHandler(globalWarning);
    });
}

// libtiff's input and output through the cursors: a reading handle on a SourceCursor, a
// writing one on a SinkCursor (libtiff reads back directories it links).
template <class Cursor> Cursor& cursorOf(thandle_t h) {
    return *static_cast<Cursor*>(h);
}

template <class Cursor> tmsize_t readFrom(thandle_t h, void* buf, tmsize_t n) {
    // A negative request is treated as 0 bytes.
    return tmsize_t(cursorOf<Cursor>(h).read(buf, std::size_t(std::max<tmsize_t>(n, 0))));
}

tmsize_t writeTo(thandle_t h, void* buf, tmsize_t n) {
    return tmsize_t(cursorOf<SinkCursor>(h).write(buf, std::size_t(std::max<tmsize_t>(n, 0))));
}

// A reading handle refuses every write.
tmsize_t noWrite(thandle_t, void*, tmsize_t) {
    return 0;
}

template <class Cursor> toff_t seekIn(thandle_t h, toff_t off, int whence) {
    Cursor& c = cursorOf<Cursor>(h);
    // SEEK_SET counts from 0, SEEK_CUR from the current position and SEEK_END from the size; the
    // new position is returned.
    const std::uint64_t base = whence == SEEK_CUR ? c.pos() : whence == SEEK_END ? c.size() : 0;
    c.seek(base + off);
    return c.pos();
}

template <class Cursor> toff_t sizeOf(thandle_t h) {
    return cursorOf<Cursor>(h).size();
}

// The cursor belongs to the TiffHandle, so libtiff has nothing to close.
int noClose(thandle_t) {
    return 0;
}

// Refusing to map makes libtiff fetch everything through the read callback.
int noMap(thandle_t, void**, toff_t*) {
    return 0;
}

void noUnmap(thandle_t, void*, toff_t) { }

} // namespace

int TiffHandle::onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* self = static_cast<TiffHandle*>(user);
    // Keep the first message: later ones are usually consequences of it.
    if (self->m_lastError.empty()) self->m_lastError = formatMessage(module, fmt, ap);
    return 1;
}

int TiffHandle::onWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

void TiffHandle::open(const char* mode, const std::function<TIFF*(TIFFOpenOptions*)>& opener) {
    silenceGlobalHandlers();
    // Cleared so that an earlier handle's message on this thread is not reported for this one.
    t_globalError.clear();
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, &TiffHandle::onError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, &TiffHandle::onWarning, this);
    // libtiff sizes its own buffers from the directory too (strip tables, raw strips).
    TIFFOpenOptionsSetMaxSingleMemAlloc(
        opts, tmsize_t(std::min<std::uint64_t>(decodeByteLimit(), INT64_MAX)));
    m_tif = opener(opts);
    TIFFOpenOptionsFree(opts);
    if (!m_tif) fail(mode[0] == 'r' ? "not a readable TIFF file" : "cannot create the file");
}

TiffHandle::TiffHandle(const ByteSource& source)
    : m_source(&source)
    , m_reader(std::make_unique<SourceCursor>(source)) {
    // Bytes already in memory are handed over whole instead of copied piece by piece.
    const auto map = [](thandle_t h, void** base, toff_t* size) {
        // Returning 0 when the source has no memory makes libtiff fall back to reads.
        const SourceCursor& c = cursorOf<SourceCursor>(h);
        if (!c.source().memory()) return 0;
        *base = const_cast<std::uint8_t*>(c.source().memory()); // libtiff only reads a mapped input
        *size = c.size();
        return 1;
    };
    open("r", [&](TIFFOpenOptions* opts) {
        return TIFFClientOpenExt(source.name().c_str(), "r", m_reader.get(), readFrom<SourceCursor>,
            noWrite, seekIn<SourceCursor>, noClose, sizeOf<SourceCursor>, map, noUnmap, opts);
    });
}

TiffHandle::TiffHandle(ByteSink& sink, const char* mode)
    : m_writer(std::make_unique<SinkCursor>(sink)) {
    open(mode, [&](TIFFOpenOptions* opts) {
        // The writing handle also reads, because libtiff reads back the directories it links.
        return TIFFClientOpenExt(sink.name().c_str(), mode, m_writer.get(), readFrom<SinkCursor>,
            writeTo, seekIn<SinkCursor>, noClose, sizeOf<SinkCursor>, noMap, noUnmap, opts);
    });
}

TiffHandle::~TiffHandle() {
    if (m_tif) TIFFClose(m_tif);
}

void TiffHandle::fail(const std::string& what) const {
    if (m_writer && !m_writer->failure().empty())
        throw Error(what + " (" + m_writer->failure() + ")"); // the sink's own reason
    // The handle's own first error wins over the thread's global one.
    const std::string& detail = m_lastError.empty() ? t_globalError : m_lastError;
    if (detail.empty()) throw Error(what);
    throw Error(what + " (" + detail + ")");
}

void TiffHandle::close() {
    TIFF* tif = m_tif;
    // Cleared before TIFFClose, so the destructor never closes twice, even when fail() throws.
    // Errors raised while TIFFClose flushes are caught by the check that follows.
    m_tif = nullptr;
    TIFFClose(tif);
    if (!m_lastError.empty() || (m_writer && !m_writer->failure().empty()))
        fail("writing the TIFF file failed");
}

} // namespace ie::io
