// An open libtiff file whose errors become ie::Error text instead of stderr output.
#pragma once

#include "io/ByteSink.h"
#include "io/ByteSource.h"
#include "io/codecs/SinkCursor.h"
#include "io/codecs/SourceCursor.h"

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ie::io {

/// Owns a TIFF* opened with error capture. Closing happens on destruction.
class TiffHandle {
public:
    /// Opens `source` for reading; it must outlive the handle. Throws ie::Error on failure.
    explicit TiffHandle(const ByteSource& source);
    /// Opens a TIFF written into `sink` with a libtiff mode ("w", "w8" for BigTIFF); the sink
    /// must outlive the handle. Throws ie::Error on failure.
    TiffHandle(ByteSink& sink, const char* mode);
    ~TiffHandle();
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* get() const { return m_tif; }
    /// What a reading handle reads (null for writing ones): other threads open their own
    /// handles on it.
    const ByteSource* source() const { return m_source; }

    /// Throws ie::Error: `what`, followed by libtiff's last message when it gave one.
    [[noreturn]] void fail(const std::string& what) const;

    /// Closes the file, flushing what was written; throws when libtiff reports an error.
    void close();

private:
    void open(const char* mode, const std::function<TIFF*(TIFFOpenOptions*)>& opener);
    static int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap);
    static int onWarning(TIFF*, void* user, const char* module, const char* fmt, va_list ap);

    const ByteSource* m_source = nullptr;
    std::unique_ptr<SourceCursor> m_reader;
    std::unique_ptr<SinkCursor> m_writer;
    std::string m_lastError;
    TIFF* m_tif = nullptr;
};

} // namespace ie::io
