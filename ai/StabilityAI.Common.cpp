/*
 * Turns the service's JSON answers into TStableImage and TResults values, adds checked text,
 * integer and real fields to multipart forms, and decodes the base64 image or video an answer
 * carries. decodeBase64 first tries decodeBase64Groups, which splits text whose length is a
 * multiple of four into pieces decoded in parallel by OpenSSL's block decoder. Any text that route
 * refuses goes to Qt's strict decoder, which throws on damage. TResults::FromJson runs the same
 * readJson as an image answer, then reads the job's id, status and result.
 */
#include "StabilityAI.Common.h"

#include "JsonRead.h"

#include "imaging/Parallel.h"

#include <QByteArray>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>

namespace vst::ai::Common {
namespace {

// Matches in any letter case; an unknown text gives nullopt, which makes readJson refuse the whole
// answer.
std::optional<TFinishReason> finishReasonFromText(const QString& text) {
    const QString upper = text.toUpper();
    if (upper == "SUCCESS") return TFinishReason::SUCCESS;
    if (upper == "CONTENT_FILTERED") return TFinishReason::CONTENT_FILTERED;
    if (upper == "ERROR") return TFinishReason::ERROR;
    return std::nullopt;
}

// Whole four-character groups of a large answer decode in pieces on every core; anything
// else (line breaks, missing padding, a stray character) goes through Qt's decoder, which also
// refuses a damaged answer.
std::optional<std::vector<std::uint8_t>> decodeBase64Groups(const std::string& text) {
    constexpr std::size_t kPieceGroups = 1 << 16; // 256 KB of text
    const std::size_t n = text.size();
    // Empty text, a length that is not a multiple of four, or more groups than an int can count
    // all take Qt's route, since the piece count and lengths are passed as int.
    if (n == 0 || n % 4 != 0 || n / 4 > std::size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    const std::size_t groups = n / 4;
    // Three bytes per group before the padding is cut off: 8 characters make 2 groups and 6 bytes,
    // and two trailing "=" leave 4.
    std::vector<std::uint8_t> out(groups * 3);
    // Atomic because pieces on different threads may set it at the same time.
    std::atomic<bool> damaged { false };
    ie::parallelFor(
        0, int((groups + kPieceGroups - 1) / kPieceGroups),
        [&](int p0, int p1) {
            // Piece p covers groups p * 65536 up to the next piece, so every piece writes its own
            // range of `out` and needs no lock.
            for (int p = p0; p < p1; ++p) {
                const std::size_t g0 = std::size_t(p) * kPieceGroups;
                const std::size_t count = std::min(kPieceGroups, groups - g0);
                // EVP_DecodeBlock counts three bytes per group, padding included, and returns -1
                // on a bad character; any other count marks the text damaged.
                const int got = EVP_DecodeBlock(out.data() + g0 * 3,
                    reinterpret_cast<const unsigned char*>(text.data()) + g0 * 4, int(count * 4));
                if (got != int(count * 3)) damaged = true;
            }
        },
        1);
    // One damaged piece sends the whole text to Qt's decoder rather than keeping the pieces that
    // worked.
    if (damaged) return std::nullopt;
    // Padding decodes as zero bytes: one for each "=" at the end.
    const std::size_t padding = text[n - 1] != '=' ? 0 : text[n - 2] != '=' ? 1 : 2;
    out.resize(out.size() - padding);
    return out;
}

std::vector<std::uint8_t> decodeBase64(const std::string& text) {
    if (auto fast = decodeBase64Groups(text)) return std::move(*fast);
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    // With AbortOnBase64DecodingErrors the result tests false on any bad input, so nothing partial
    // is returned.
    if (!decoded) throw std::runtime_error("The service's image is not valid base64.");
    return std::vector<std::uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

} // namespace

void addText(TMultipartFormData& form, const std::string& field, const std::string& value) {
    checkTextLength(field, value);
    form.AddField(field, value);
}

void addInt(TMultipartFormData& form, const std::string& field, std::int64_t value, std::int64_t lo,
    std::int64_t hi) {
    checkIntRange(field, value, lo, hi);
    form.AddField(field, std::to_string(value));
}

void addReal(
    TMultipartFormData& form, const std::string& field, double value, double lo, double hi) {
    checkRealRange(field, value, lo, hi);
    form.AddField(field, realText(value));
}

std::string toText(TFinishReason value) {
    switch (value) {
    case TFinishReason::SUCCESS:
        return "SUCCESS";
    case TFinishReason::CONTENT_FILTERED:
        return "CONTENT_FILTERED";
    case TFinishReason::ERROR:
        return "ERROR";
    }
    // A value outside the three named ones also reads as "ERROR".
    return "ERROR";
}

// A failed read of image, video or seed refuses the object. A missing or null finish_reason is
// accepted and leaves FinishReason as it was; a non-string or unknown text refuses it.
bool TJSONStableImage::readJson(const QJsonObject& object) {
    if (!json::readString(object, "image", Image) || !json::readString(object, "video", Video)
        || !json::readInt64(object, "seed", Seed))
        return false;
    const QJsonValue reason = object.value("finish_reason");
    if (reason.isUndefined() || reason.isNull()) return true;
    if (!reason.isString()) return false;
    FinishReason = finishReasonFromText(reason.toString());
    return FinishReason.has_value();
}

std::optional<TStableImage> TStableImage::FromJson(const QJsonObject& object) {
    TStableImage result;
    if (!result.readJson(object)) return std::nullopt;
    return result;
}

std::vector<std::uint8_t> TStableImage::GetStream() const {
    // Throws only when both texts are empty; only Image is decoded, so Video counts only toward
    // this check.
    if (Image.empty() && Video.empty()) throw std::runtime_error("The stream is empty.");
    return decodeBase64(Image);
}

void TStableImage::SaveToFile(const std::string& path) {
    // Set before decoding, so FileName holds the path even when decoding or writing throws.
    FileName = path;
    // The video wins over the image when both are present; an existing file is truncated.
    const std::vector<std::uint8_t> bytes = decodeBase64(Video.empty() ? Image : Video);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("Could not write the file " + path);
}

std::optional<TResults> TResults::FromJson(const QJsonObject& object) {
    TResults result;
    // Any of the four reads failing refuses the whole answer.
    if (!result.readJson(object) || !json::readString(object, "id", result.Id)
        || !json::readString(object, "status", result.Status)
        || !json::readString(object, "result", result.Result))
        return std::nullopt;
    return result;
}

} // namespace vst::ai::Common
