/*
 * Masks an extended result code to its primary one to recognise damage.
 */
#include "app/history/sqlite_error.h"

#include <sqlite3.h>

namespace tovrel {

bool SqliteError::showsDamage() const {
    const int primary = m_code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace tovrel
