/*
 * Reads a record's fields in stored order inside one io.Record call, whose result it returns.
 */
#include "game/staffroll/TestTable.h"

namespace talvenia::game {

HRESULT CTestTableRecord::ReadRecords(os::FileHandle h) {
    lib::TableFieldReader io(*this, h);
    return io.Record([&] {
        io(a);
        io(b);
        io.String(text);
        io(c);
    });
}

}  // namespace talvenia::game
