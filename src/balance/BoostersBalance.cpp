/*
 * Ties the booster sheet's column names to the members of a row, in one list built on the first
 * call and shared afterwards.
 */
#include "balance/BoostersBalance.h"

namespace zrv {

const SheetFields<BoostersBalance>& BoostersBalance::Fields() {
    using B = BoostersBalance;
    static const SheetFields<BoostersBalance> fields{
        MakeSheetField<&B::BoosterType>("BoosterType"),
        MakeSheetField<&B::Name>("Name"),
        MakeSheetField<&B::Description>("Description"),
        MakeSheetField<&B::DurationMinutes>("DurationMinutes"),
    };
    return fields;
}

}  // namespace zrv
