#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel {

// Bytes sent to one operator name, over all its destinations.
struct OperatorTotal {
    std::string operatorName;
    std::optional<std::string> operatorCc;  // of the last destination added under this name
    int64_t sent = 0;

    bool operator==(const OperatorTotal&) const = default;
};

// Where the data went by operator jurisdiction, for the summary pane and the menu-bar meter.
struct Summary {
    int64_t liveSent = 0;  // live list, non-LOCAL destinations
    int64_t liveReceived = 0;
    int64_t eeaSent = 0;  // period list, per jurisdiction class
    int64_t usSent = 0;
    int64_t otherSent = 0;
    int64_t unmappedSent = 0;
    int64_t localSent = 0;
    int64_t eeaReceived = 0;
    int64_t usReceived = 0;
    int64_t otherReceived = 0;
    int64_t unmappedReceived = 0;
    int64_t localReceived = 0;
    std::vector<OperatorTotal> topOperators;  // at most five, most sent first, ties by name

    bool operator==(const Summary&) const = default;

    // What left the computer.
    int64_t sent() const { return eeaSent + usSent + otherSent + unmappedSent; }
    int64_t moved() const { return sent() + localSent; }

    static Summary of(const std::vector<AppTraffic>& periodList,
                      const std::vector<AppTraffic>& liveList);
};

inline constexpr std::size_t kTopOperatorCount = 5;

// Summaries as Summary::of makes them, remembering each destination table's share by the table
// it read: the panes sum a month's records every second, and the history hands out the same
// tables second after second for every app that did not move, so each is looked through once.
// Tables not met in the latest build are let go.
class SummaryBuilder {
  public:
    Summary build(const std::vector<AppTraffic>& periodList,
                  const std::vector<AppTraffic>& liveList);

  private:
    struct OperatorShare {
        int slot = 0;
        int64_t sent = 0;
        std::optional<std::string> operatorCc;  // of the table's last destination under the name
    };
    struct Part {
        DestinationBytes table;                // holds the table, so that its address names only it
        Summary classes;                       // the period figures per class, no operators
        std::vector<OperatorShare> operators;  // first appearance of each name first
        uint64_t lastCall = 0;
    };

    const Part& partOf(const DestinationBytes& destinations);
    int slotOf(const std::string& operatorName);
    void letGo(std::size_t used, std::size_t slotsUsed);

    std::unordered_map<const void*, Part> m_parts;
    std::unordered_map<std::string, int> m_slots;  // operator names, numbered
    std::vector<std::string> m_names;              // by slot
    std::vector<int> m_shareAt;  // while a table is looked through: its share by slot, else -1
    uint64_t m_call = 0;
};

}  // namespace tovrel
