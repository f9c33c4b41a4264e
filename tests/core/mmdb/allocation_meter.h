#pragma once

#include <cstddef>

namespace tovrel::test {

// Counts the bytes that operator new hands out while it lives, across all threads. The test
// program that links allocation_meter.cpp replaces the global operator new and delete.
class AllocationMeter {
  public:
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    // Everything allocated since the meter was made, whether or not it was freed since.
    std::size_t allocatedBytes() const;
};

}  // namespace tovrel::test
