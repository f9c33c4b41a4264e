#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovrel {

// One country of the shapes file. `rings` point into the decoded CountryData's buffer and
// live as long as it does.
struct Country {
    std::string code;
    double anchorLat = 0;
    double anchorLon = 0;
    bool isSmall = false;  // also drawn as a dot at its anchor
    // Closed outlines in file order, longitude and latitude interleaved.
    std::vector<std::span<const float>> rings;
    // Starts as the anchor and is widened by every point, so it always holds the anchor.
    double minLon = 0;
    double maxLon = 0;
    double minLat = 0;
    double maxLat = 0;
};

// The decoded "countries.bin" ("TVMAP1"): every country's outline and anchor. Immutable; the
// coordinate blocks are used in place in the loaded buffer, which it keeps alive.
class CountryData {
  public:
    static constexpr std::string_view kAssetPath = "packages/tovrel_map/assets/countries.bin";

    // Decodes a whole file. A wrong magic throws FormatError "not a countries.bin file"; a record
    // running past the end throws std::out_of_range; nothing partial is returned. `owner` keeps
    // `bytes` alive; bytes that are not 4-aligned are first copied to an aligned buffer.
    static CountryData decode(std::shared_ptr<const void> owner, std::span<const std::byte> bytes);
    static CountryData decode(std::vector<std::byte> bytes);

    // Reads and decodes a file; a missing file throws std::runtime_error.
    static CountryData loadFile(const std::string& path);

    const std::vector<Country>& countries() const { return m_countries; }
    // The later record wins when a code occurs twice; both stay in countries().
    const Country* byCode(std::string_view code) const;
    // (latitude, longitude), or none for LOCAL, ?? and codes not in the file.
    std::optional<std::pair<double, double>> anchor(std::string_view code) const;

  private:
    std::shared_ptr<const void> m_owner;
    std::vector<Country> m_countries;
    std::unordered_map<std::string, std::size_t> m_byCode;  // index into m_countries
};

}  // namespace tovrel
