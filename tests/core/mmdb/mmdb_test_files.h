#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/mmdb/mmdb_reader.h"
#include "core/mmdb/mmdb_writer.h"

namespace tovrel::test {

inline MmdbReader readerFor(std::vector<uint8_t> bytes) {
    return MmdbReader(PagedFileSource::fromBytes(std::move(bytes)));
}

inline std::filesystem::path writeTempFile(const std::string& name,
                                           const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = std::filesystem::path(TOVREL_BINARY_DIR) / "mmdb_test_tmp";
    std::filesystem::create_directories(path);
    path /= name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace tovrel::test

namespace tovrel::test {

// A database whose every IPv4 address below 128.0.0.0 leads to the start of the given data
// section, to decode hand-made bytes.
inline MmdbImage imageWithDataSection(std::vector<uint8_t> dataSection) {
    MmdbWriter writer({.ipVersion = 4, .recordSize = 24});
    writer.insert("0.0.0.0/1", "placeholder");
    MmdbImage image = writer.buildImage();
    image.dataSection = std::move(dataSection);
    return image;
}

}  // namespace tovrel::test
