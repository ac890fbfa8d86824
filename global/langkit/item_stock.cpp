/*
 * Recognises a placeholder by the value type under its slot key, not by the slot number.
 */
#include "global/langkit/item_stock.h"

bool stock_is_placeholder(cell* c) { return cell_get_value_type(STOCK_KEY_UNKNOWN, c) != 0; }
