/*
 * Turns one frame into the bytes of a zip archive held wholly in memory. The frame becomes a
 * waveform table, whose channels that are on are listed in the metadata text and encoded as float
 * files in that same order. libzip writes these into a memory source when the archive is closed,
 * and the source is then reopened and copied out. Each failure returns early with an error line,
 * leaving the cleanup to ZipArchive.
 */
#include "export/sigrok_session.h"

#include <zip.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "export/waveform_table.h"

namespace glintdeck {

namespace {

constexpr int64_t kTenthNsPerSecond = 10'000'000'000;

struct ZipArchive {
    zip_source_t* source = nullptr;  // the archive's bytes in memory, kept past zip_close
    zip_t* archive = nullptr;
    ~ZipArchive() {
        // Reached with a non-null archive only when zip_close has not succeeded; a successful
        // close frees the archive, and the pointer is then cleared to prevent a second release.
        if (archive != nullptr) zip_discard(archive);
        if (source != nullptr) zip_source_free(source);
    }
};

// Adds a file whose bytes `data` (moved into libzip's care) must outlive zip_close: libzip
// reads them only then.
bool add_file(zip_t* archive, const char* name, std::shared_ptr<std::string> data,
              std::vector<std::shared_ptr<std::string>>& keep) {
    zip_source_t* s = zip_source_buffer(archive, data->data(), data->size(), 0);
    if (s == nullptr) return false;
    if (zip_file_add(archive, name, s, ZIP_FL_ENC_UTF_8) < 0) {
        // A source passes to the archive only when zip_file_add succeeds, so until then it must be
        // freed here.
        zip_source_free(s);
        return false;
    }
    keep.push_back(std::move(data));
    return true;
}

std::string float_file(const DataColumn& column) {
    std::string bytes(static_cast<size_t>(kExportedColumns) * sizeof(float), '\0');
    for (int k = 0; k < kExportedColumns; ++k) {
        const float v = column.has(k) ? static_cast<float>(column.value(k)) : std::nanf("");
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Shifting out the low byte first gives little-endian files on any host: 1.0f has the bits
        // 0x3F800000 and is stored as 00 00 80 3F.
        for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
    }
    return bytes;
}

std::string channel_label(const std::string& column_name) {
    if (column_name == "ch1_V") return "CH1";
    if (column_name == "ch2_V") return "CH2";
    return "MATH";
}

}  // namespace

SigrokSession sigrok_session(const FrameSnapshot& frame) {
    SigrokSession out;
    const WaveformTable table = build_waveform_table(frame);
    const auto interval = table.live.interval_tenth_ns;
    // The rate must divide out exactly: an interval of 40'000'000 (4 ms) gives 250 Hz, while
    // 4'000'000'000 (400 ms) leaves a remainder and is refused.
    if (!interval || kTenthNsPerSecond % *interval != 0) {
        out.error =
            "a sigrok session needs a sample rate in whole hertz, which this timebase "
            "does not have: export CSV instead";
        return out;
    }
    const int64_t samplerate = kTenthNsPerSecond / *interval;
    // Indexed like table.live.volts, where CH1 and CH2 keep places 0 and 1 even when off. A math
    // column exists only if the table made one, so its entry is simply true.
    const bool channel_on[] = {frame.state.ch1_on != 0, frame.state.ch2_on != 0, true};
    std::vector<const DataColumn*> channels;
    for (size_t i = 0; i < table.live.volts.size(); ++i) {
        if (channel_on[i]) channels.push_back(&table.live.volts[i]);
    }
    if (channels.empty()) {
        out.error = "no channel is on";
        return out;
    }

    std::string metadata = "[global]\nsigrok version=0.5.2\n\n[device 1]\ntotal probes=0\n";
    metadata += "samplerate=" + std::to_string(samplerate) + "\n";
    metadata += "total analog=" + std::to_string(channels.size()) + "\n";
    // Numbering follows the list of channels that are on, and the file names below must use the
    // same index: with only CH2 on, CH2 is analog1 and its samples are in analog-1-1-1.
    for (size_t i = 0; i < channels.size(); ++i) {
        metadata +=
            "analog" + std::to_string(i + 1) + "=" + channel_label(channels[i]->name) + "\n";
    }

    ZipArchive zip;
    zip_error_t error;
    zip_error_init(&error);
    zip.source = zip_source_buffer_create(nullptr, 0, 0, &error);
    // If opening fails, the source still belongs to this function and the ZipArchive destructor
    // frees it.
    if (zip.source != nullptr) zip.archive = zip_open_from_source(zip.source, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (zip.archive == nullptr) {
        out.error = "the zip archive could not be made";
        return out;
    }
    zip_source_keep(zip.source);  // zip_close frees the archive, not the bytes it wrote

    std::vector<std::shared_ptr<std::string>> keep;
    bool added = add_file(zip.archive, "version", std::make_shared<std::string>("2"), keep) &&
                 add_file(zip.archive, "metadata", std::make_shared<std::string>(metadata), keep);
    for (size_t i = 0; added && i < channels.size(); ++i) {
        // The analog files are numbered by channel index (from 1) and chunk.
        const std::string name = "analog-1-" + std::to_string(i + 1) + "-1";
        added = add_file(zip.archive, name.c_str(),
                         std::make_shared<std::string>(float_file(*channels[i])), keep);
    }
    // The buffers in `keep` must still be alive here, since this call reads them.
    if (!added || zip_close(zip.archive) != 0) {
        out.error = "the zip archive could not be made";
        return out;
    }
    zip.archive = nullptr;

    zip_stat_t st;
    if (zip_source_stat(zip.source, &st) != 0 || zip_source_open(zip.source) != 0) {
        out.error = "the zip archive could not be read back";
        return out;
    }
    out.bytes.resize(st.size);
    const zip_int64_t got = zip_source_read(zip.source, out.bytes.data(), st.size);
    zip_source_close(zip.source);
    // A read error (-1) or a short read drops the buffer, so a partial archive is not returned
    // along with the error.
    if (got != static_cast<zip_int64_t>(st.size)) {
        out.bytes.clear();
        out.error = "the zip archive could not be read back";
    }
    return out;
}

}  // namespace glintdeck
