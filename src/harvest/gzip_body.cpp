/*
 * Unpacks gzip bodies with zlib, member after member, into a string that never grows past a set
 * limit. unpack does the work for both entry points. gunzip asks it for one byte more than its
 * maximum, so reaching the limit proves the body too large, and it turns an overflow or damage
 * into a Failure. gunzipStart keeps whatever unpack managed before it stopped and ignores its
 * verdict.
 */
#include "harvest/gzip_body.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "text/failure.h"

namespace bm {
namespace {

// Output grows by at most this much per inflate call, so a small body never reserves the whole
// limit.
constexpr std::size_t kOutputStep = 64 * 1024;

enum class Unpacked { Whole, Full, Damaged };

// Unpacks members one after the other into out until the input ends, out
// reaches limit bytes, or the data is damaged; message gets zlib's word.
Unpacked unpack(std::string_view bytes, std::size_t limit, std::string& out, std::string& message) {
    z_stream stream{};
    // 16: a gzip wrapper, never raw deflate or zlib.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        message = "the unpacker could not start";
        return Unpacked::Damaged;
    }
    // Damaged unless set otherwise: each break that leaves it alone reports damage.
    Unpacked state = Unpacked::Damaged;
    std::size_t offset = 0;
    for (;;) {
        // avail_in is a uInt, so input past UINT_MAX bytes is fed in over more than one pass.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - offset, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
        stream.avail_in = static_cast<uInt>(chunk);
        const std::size_t before = out.size();
        if (out.size() >= limit) {
            state = Unpacked::Full;
            break;
        }
        // Example: limit 100 001 with 65 536 bytes already out gives room 34 465, so out never
        // passes limit.
        const std::size_t room = std::min(kOutputStep, limit - out.size());
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - stream.avail_out);
        // Only the bytes inflate consumed move the offset; the rest is offered again on the next
        // pass.
        offset += chunk - stream.avail_in;
        if (result == Z_STREAM_END) {
            // Another member may follow; anything else after the last is ignored.
            if (!isGzip(bytes.substr(offset))) {
                state = Unpacked::Whole;
                break;
            }
            // The reset keeps the gzip window bits, so the next member is read with the same
            // wrapper.
            inflateReset(&stream);
            continue;
        }
        // Output room is always left here, so a Z_BUF_ERROR that neither read nor wrote means the
        // input ran out inside a member.
        const bool moved = out.size() > before || stream.avail_in < chunk;
        if (result == Z_BUF_ERROR && !moved) {
            message = "the data ends too soon";
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            message = stream.msg ? stream.msg : "not gzip data";
            break;
        }
    }
    inflateEnd(&stream);
    return state;
}

}  // namespace

bool isGzip(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == '\x1F' && bytes[1] == '\x8B';
}

std::string gunzip(std::string_view bytes, std::int64_t maxBytes) {
    std::string out;
    std::string message;
    // One byte past the limit tells a body of exactly the limit from a larger one.
    const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(maxBytes, 0)) + 1;
    const Unpacked state = unpack(bytes, limit, out, message);
    // Example: maxBytes 10 MiB gives limit 10 485 761; filling it means Full, and the size is
    // reported as "10 MiB", while a maxBytes of 1000 would be reported as "1000 bytes".
    if (state == Unpacked::Full || out.size() > static_cast<std::size_t>(maxBytes)) {
        constexpr std::int64_t kMebibyte = 1024 * 1024;
        const std::string size = maxBytes % kMebibyte == 0
                                     ? std::to_string(maxBytes / kMebibyte) + " MiB"
                                     : std::to_string(maxBytes) + " bytes";
        throw Failure(failure::kOutOfRange,
                      "Maximum file size exceeded: the gzipped document is larger than " + size +
                          " unpacked.");
    }
    if (state == Unpacked::Damaged)
        throw Failure(failure::kInvalidArgument,
                      "The gzipped document could not be unpacked (" + message + ").");
    return out;
}

std::string gunzipStart(std::string_view bytes, std::size_t maxBytes) {
    std::string out;
    std::string message;
    unpack(bytes, maxBytes, out, message);
    return out;
}

}  // namespace bm
