/*
 * Ties the vehicle sheet's column names to the record's members, in a table built on the first
 * call and shared afterwards.
 */
#include "balance/VehicleBalance.h"

namespace zrv {

const SheetFields<VehicleBalance>& VehicleBalance::Fields() {
    using B = VehicleBalance;
    static const SheetFields<VehicleBalance> fields{
        MakeSheetField<&B::VehicleType>("VehicleType"),
        MakeSheetField<&B::BoostSpeedModifier>("BoostSpeedModifier"),
        MakeSheetField<&B::BoostSeconds>("BoostSeconds"),
    };
    return fields;
}

}  // namespace zrv
