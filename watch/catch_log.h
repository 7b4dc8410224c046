#pragma once
// catches.csv in the catch folder: one line per catch, time (ISO 8601), rule, the measured
// value in SI units and the catch's folder. The file is never appended to in place: each
// catch replaces it whole through the safe writer with the old lines and the new one, so a
// full disk leaves the previous file as it was, and a file that was there before the run
// keeps its lines (the new ones come after them).

#include <memory>
#include <string>

namespace glintdeck {

inline constexpr const char* kCatchLogName = "catches.csv";
inline constexpr const char* kCatchLogColumns = "time,rule,value,folder\n";

class CatchLog {
  public:
    // Reads the folder's catches.csv when there is one (at most 16 MiB, a regular file).
    // nullptr with `error` set to one line otherwise.
    static std::unique_ptr<CatchLog> open(const std::string& folder, std::string& error);

    // Adds a line (its fields quoted as CSV needs, no line end) and replaces the file;
    // false with `error` when it could not be replaced. The line is kept either way and
    // goes out with the next replacement.
    bool add(const std::string& time, const std::string& rule, const std::string& value,
             const std::string& folder, std::string& error);

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }
    // The highest NNNN of the catch-NNNN folders its lines name, 0 for none.
    unsigned highest_number() const;

  private:
    CatchLog(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}
    std::string path_;
    std::string text_;
};

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);

// The highest NNNN of the catch-NNNN folders in `folder`, 0 when there are none, so that
// a new run numbers its catches after the old ones and never writes over them.
unsigned highest_catch_number(const std::string& folder);

}  // namespace glintdeck
