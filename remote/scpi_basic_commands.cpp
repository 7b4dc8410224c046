// The common commands, the error queue, keys, the screen, waveforms and measurements.
#include "remote/scpi_commands.h"

namespace glintdeck {

namespace {

// The forms are bits, 1 and 2, so this is 3. The parser tests the bit of the form it was sent, and
// an entry without that bit is answered as an undefined header.
constexpr uint8_t both = command_form | query_form;

// The entry's detail is a plain byte shared by several kinds of header; parse_scpi_unit casts it
// back to MeasKind when the header is measure.
constexpr uint8_t kind(MeasKind k) {
    return static_cast<uint8_t>(k);
}

// A header matches only an entry with the same number of mnemonics, so SYSTem:ERRor and
// SYSTem:ERRor:NEXT need an entry each, both leading to the same ScpiHeader. The capitals must
// spell the short form from the front: "FREQuency" takes FREQ and FREQUENCY but not FREQU. All
// measurements share one header and differ only in detail.
constexpr HeaderEntry kBasicCommands[] = {
    {{"*IDN"}, ScpiHeader::identify, query_form},
    {{"*OPC"}, ScpiHeader::operation_complete, both},
    {{"*CLS"}, ScpiHeader::clear_status, command_form},
    {{"*WAI"}, ScpiHeader::wait, command_form},
    {{"*RST"}, ScpiHeader::reset, command_form},
    {{"SYSTem", "ERRor"}, ScpiHeader::system_error, query_form},
    {{"SYSTem", "ERRor", "NEXT"}, ScpiHeader::system_error, query_form},
    {{"SYSTem", "LINK"}, ScpiHeader::system_link, query_form},
    {{"KEY"}, ScpiHeader::key, command_form},
    {{"DISPlay", "DATA"}, ScpiHeader::display_data, query_form},
    {{"WAVeform", "SOURce"}, ScpiHeader::waveform_source, both},
    {{"WAVeform", "FORMat"}, ScpiHeader::waveform_format, both},
    {{"WAVeform", "POINts"}, ScpiHeader::waveform_points, both},
    {{"WAVeform", "POINts", "MODE"}, ScpiHeader::waveform_points_mode, both},
    {{"WAVeform", "PREamble"}, ScpiHeader::waveform_preamble, query_form},
    {{"WAVeform", "DATA"}, ScpiHeader::waveform_data, query_form},
    {{"MEASure", "FREQuency"}, ScpiHeader::measure, query_form, kind(MeasKind::frequency)},
    {{"MEASure", "PERiod"}, ScpiHeader::measure, query_form, kind(MeasKind::period)},
    {{"MEASure", "FTIMe"}, ScpiHeader::measure, query_form, kind(MeasKind::fall_time)},
    {{"MEASure", "RTIMe"}, ScpiHeader::measure, query_form, kind(MeasKind::rise_time)},
    {{"MEASure", "PWIDth"}, ScpiHeader::measure, query_form, kind(MeasKind::positive_width)},
    {{"MEASure", "NWIDth"}, ScpiHeader::measure, query_form, kind(MeasKind::negative_width)},
    {{"MEASure", "VRMS"}, ScpiHeader::measure, query_form, kind(MeasKind::rms)},
    {{"MEASure", "VPP"}, ScpiHeader::measure, query_form, kind(MeasKind::peak_to_peak)},
    {{"MEASure", "VAVerage"}, ScpiHeader::measure, query_form, kind(MeasKind::mean)},
    {{"MEASure", "VMAX"}, ScpiHeader::measure, query_form, kind(MeasKind::maximum)},
    {{"MEASure", "VMIN"}, ScpiHeader::measure, query_form, kind(MeasKind::minimum)},
    {{"EXPort"}, ScpiHeader::export_file, command_form},
    {{"SYSTem", "FAULt"}, ScpiHeader::system_fault, command_form},
};

}  // namespace

// The span points at the constant table, which lasts as long as the program.
std::span<const HeaderEntry> basic_commands() {
    return kBasicCommands;
}

}  // namespace glintdeck
