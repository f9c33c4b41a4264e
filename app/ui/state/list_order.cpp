/*
 * Returns a new order and leaves this one unchanged; a tap never leads back to the default order.
 */
#include "app/ui/state/list_order.h"

namespace tovrel {

ListOrder ListOrder::tapped(SortColumn tappedColumn) const {
    if (column == tappedColumn) return {column, !descending};
    return {tappedColumn, true};
}

}  // namespace tovrel
