#pragma once

#include <string>
#include <string_view>

// The progress line on a terminal: one line, rewritten in place, cut to the terminal's width so that it never wraps
// (a wrapped line could not be rewritten and its first part would stay above the results), and cleared when the run
// ends or is stopped by Ctrl-C or SIGTERM.
class ProgressLine {
public:
    // `fd` is a terminal (standard error). While the line exists, Ctrl-C or SIGTERM clears the line before the
    // program stops.
    explicit ProgressLine(int fd);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Replaces the line with `text`, fitted to the terminal's current width.
    void Show(std::string_view text);
    // Removes the line, leaving the cursor at the start of the empty line.
    void Clear();

    // `text` cut to fewer than `columns` columns: a terminal may wrap as soon as the last column is written.
    // Hangul and other wide characters take two columns.
    static std::string Fit(std::string_view text, int columns);

private:
    int Columns() const;

    int fd_;
    bool shown_ = false;
};
