/*
 * Ties the column names of a location row to its fields; the list is built once, on first use.
 */
#include "balance/LocationBalance.h"

namespace zrv {

const SheetFields<LocationBalance>& LocationBalance::Fields() {
    using B = LocationBalance;
    static const SheetFields<LocationBalance> fields{
        MakeSheetField<&B::LocationName>("LocationName"),
        MakeSheetField<&B::Modificatior>("Modificatior"),
        MakeSheetField<&B::OpeningLevel>("OpeningLevel"),
    };
    return fields;
}

}  // namespace zrv
