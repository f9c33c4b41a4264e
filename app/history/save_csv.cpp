/*
 * Writes finished CSV text to disk and builds a file name from a prefix and the local time.
 */
#include "app/history/save_csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/history/local_time.h"

namespace tovrel {

void writeCsvFile(const std::string& path, const std::string& text) {
    // Binary mode keeps the line endings exactly as the text has them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a late write failure shows up in the check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

std::string suggestedCsvName(std::string_view prefix, int64_t nowMs) {
    std::string stamp = localIsoSeconds(nowMs);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return std::string(prefix) + "-" + stamp + ".csv";
}

}  // namespace tovrel
