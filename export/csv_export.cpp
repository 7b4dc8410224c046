/*
 * Turns one frame into CSV text held in memory: header fields first, then the column names, then
 * the sample rows. Names and cells are produced by the same walk over the table, the live group
 * before the stored ones and time before volts in each, so a cell cannot drift from its heading.
 */
#include "export/csv_export.h"

#include "export/header_fields.h"

namespace glintdeck {

namespace {

template <typename F>
void for_each_column(const WaveformTable& table, F f) {
    auto group = [&](const TraceGroup& g) {
        f(g.time);
        for (const DataColumn& c : g.volts) f(c);
    };
    group(table.live);
    for (const TraceGroup& g : table.stored) group(g);
}

}  // namespace

void append_csv_names(std::string& out, const WaveformTable& table,
                      const std::string& name_prefix) {
    out.append(name_prefix);
    bool first = true;
    for_each_column(table, [&](const DataColumn& c) {
        if (!first) out.push_back(',');
        out.append(c.name);
        first = false;
    });
    out.push_back('\n');
}

void append_csv_rows(std::string& out, const WaveformTable& table, const std::string& row_prefix) {
    for (int k = 0; k < kExportedColumns; ++k) {
        out.append(row_prefix);
        bool first = true;
        for_each_column(table, [&](const DataColumn& c) {
            if (!first) out.push_back(',');
            // The comma above is written even when this cell stays empty, so a missing sample does
            // not shift later columns: 1, none, 3 becomes "1,,3".
            if (c.has(k)) append_fixed(out, c.counts[k], c.exponent);
            first = false;
        });
        out.push_back('\n');
    }
}

std::string waveform_csv(const FrameSnapshot& frame, const ExportContext& context) {
    const WaveformTable table = build_waveform_table(frame);
    std::string out;
    out.reserve(16384);
    append_header_lines(out, header_fields(frame, context));
    append_csv_names(out, table, "");
    append_csv_rows(out, table, "");
    return out;
}

}  // namespace glintdeck
