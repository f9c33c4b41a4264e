/*
 * Lays the shown apps out from top to bottom, giving each block the place where the one before it
 * ended. Both sets are looked up by app id, and each index in `shown` must be valid for `records`.
 */
#include "app/ui/state/list_blocks.h"

#include "app/ui/state/operator_rows.h"

namespace tovrel {

std::vector<ListBlock> listBlocks(const std::vector<AppTraffic>& records,
                                  const std::vector<std::size_t>& shown,
                                  const std::set<std::string>& expanded,
                                  const std::set<std::string>& allOperators) {
    std::vector<ListBlock> blocks;
    blocks.reserve(shown.size());
    double top = 0;
    for (const std::size_t index : shown) {
        const AppTraffic& record = records[index];
        ListBlock block;
        block.record = index;
        if (expanded.contains(record.app.id)) {
            block.operators = operatorsOf(record);
            // Exactly five operators need no "more" row.
            if (!allOperators.contains(record.app.id) &&
                block.operators.size() > kOperatorsShownFirst) {
                // Counted before the resize drops the rest. Eight operators give five rows and
                // `more` = 3, so six rows and a height of 224.
                block.more = block.operators.size() - kOperatorsShownFirst;
                block.operators.resize(kOperatorsShownFirst);
            }
        }
        const std::size_t rows = block.operators.size() + (block.more > 0 ? 1 : 0);
        block.top = top;
        block.height = kAppRowHeight + kOperatorRowHeight * static_cast<double>(rows);
        top += block.height;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace tovrel
