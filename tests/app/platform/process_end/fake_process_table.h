/*
 * Stands in for the system's process table so that planning can be tested without real processes.
 * A test fills the public maps, and the overrides answer from them at the time of the call, so
 * entries may be added between calls.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/platform/process_end/process_table.h"

namespace tovrel::testing {

// A process table written by the test: pid → executable, user and responsible process.
class FakeProcessTable : public ProcessTable {
  public:
    struct Process {
        std::string path;
        int64_t uid = 501;
        // No responsible process is known.
        int64_t responsible = -1;
    };

    std::map<int64_t, Process> processes;
    std::map<int64_t, std::string> jobs;
    // Lets a test prove that the jobs were read once, or not at all.
    int jobReads = 0;

    std::optional<std::string> pathOf(int64_t pid) override {
        const auto found = processes.find(pid);
        if (found == processes.end()) return std::nullopt;
        return found->second.path;
    }
    // An unlisted pid gives -1, which cannot be mistaken for root's 0.
    int64_t uidOf(int64_t pid) override {
        const auto found = processes.find(pid);
        return found == processes.end() ? -1 : found->second.uid;
    }
    int64_t responsibleOf(int64_t pid) override {
        const auto found = processes.find(pid);
        return found == processes.end() ? -1 : found->second.responsible;
    }
    std::map<int64_t, std::string> systemJobs() override {
        ++jobReads;
        return jobs;
    }
};

}  // namespace tovrel::testing
