/*
 * Parses exported CSV text into header values, column names and rows of string cells, so that
 * tests can look a cell up by row number and column name. The first line that is neither empty nor
 * a "# " line supplies the names, and later ones become rows. Cells stay unconverted text, and
 * quotes have no special meaning.
 */
#pragma once
// Reading back what the exporters write: header fields, column names and cells.

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace glintdeck::test {

struct CsvText {
    std::map<std::string, std::string> header;  // "# key: value" lines
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;

    // The cell of column `name` in row `row`; throws when either is missing.
    const std::string& cell(size_t row, const std::string& name) const {
        // If a name occurs twice, the first column wins. A row shorter than the names throws from
        // at().
        for (size_t c = 0; c < names.size(); ++c) {
            if (names[c] == name) return rows.at(row).at(c);
        }
        throw std::out_of_range("no column " + name);
    }
    bool has_column(const std::string& name) const {
        for (const auto& n : names) {
            if (n == name) return true;
        }
        return false;
    }
};

inline std::vector<std::string> split_cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    // getline yields nothing after a final comma, so "a,b," would give two cells; this adds the
    // empty third.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

inline CsvText read_csv(const std::string& text) {
    CsvText csv;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            // For "# key: value" the colon is at 5, giving "key" from 2 and "value" from 7. A
            // repeated key keeps its last value.
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                csv.header[line.substr(2, colon - 2)] = line.substr(colon + 2);
        } else if (csv.names.empty()) {
            csv.names = split_cells(line);
        } else {
            csv.rows.push_back(split_cells(line));
        }
    }
    return csv;
}

}  // namespace glintdeck::test
