#include "app/history/save_csv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/history/local_time.h"
#include "app/platform/file_saver.h"

namespace tovrel {

namespace {

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

std::string suggestedCsvName(std::string_view prefix, int64_t nowMs) {
    std::string stamp = localIsoSeconds(nowMs);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return std::string(prefix) + "-" + stamp + ".csv";
}

std::optional<std::string> saveCsv(const std::string& text, std::string_view prefix,
                                   FileSaver& saver, int64_t nowMs) {
    std::optional<std::string> path = saver.askWhereToSave(suggestedCsvName(prefix, nowMs));
    if (!path) return std::nullopt;
    writeFile(*path, text);
    return path;
}

}  // namespace tovrel
