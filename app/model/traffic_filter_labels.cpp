/*
 * Gives the two filter choices their display text, and turns a size floor into the byte count that
 * a record is compared with.
 */
#include "app/model/destination_scope.h"
#include "app/model/size_floor.h"

namespace tovrel {

std::string_view label(DestinationScope scope) {
    switch (scope) {
        case DestinationScope::any:
            return "Anywhere";
        case DestinationScope::outsideEea:
            return "Outside the EEA";
        case DestinationScope::eeaOnly:
            return "Inside the EEA only";
        case DestinationScope::unattributed:
            return "Unattributed or local";
    }
    // A value that no case names reads like `any`.
    return "Anywhere";
}

std::string_view label(SizeFloor floor) {
    switch (floor) {
        case SizeFloor::any:
            return "Any amount";
        case SizeFloor::kb100:
            return "At least 100 kB";
        case SizeFloor::mb1:
            return "At least 1 MB";
    }
    return "Any amount";
}

int64_t threshold(SizeFloor floor) {
    switch (floor) {
        case SizeFloor::any:
            return 0;
        case SizeFloor::kb100:
            // 100 * 1024: the floors are binary multiples, so a record of 100000 bytes stays below
            // this one.
            return 102400;
        case SizeFloor::mb1:
            return 1048576;
    }
    // Like the label, an unnamed value falls back to no floor.
    return 0;
}

}  // namespace tovrel
