/*
 * Defines a record for testing the sheet parser, with its list of columns and a way to print a
 * field. Fields ties each column name to a member, which is how parsed cells reach the record, and
 * Describe then turns one member into text that a test can compare. The record is identified by
 * its Label, so the id changes with that column.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "balance/IUniqueItem.h"
#include "balance/SheetField.h"
#include "common/BoosterType.h"
#include "common/Money.h"
#include "common/VehicleType.h"
#include "engine/math/Vector2.h"

namespace zrv {

// A record with a field of every kind the parser knows, and two it must never set. Every field starts
// away from its zero value, so a conversion that stores or keeps shows.
struct ProbeRecord : IUniqueItem {
    int32_t Count = 7;
    float Ratio = 1.5f;
    // Starts absent, so a new record has no id until this column is filled.
    std::optional<std::string> Label;
    std::string Plain = "keep";
    std::vector<std::string> Tags{"old"};
    std::vector<float> Weights{9.0f};
    engine::Vector2 Offset{4.0f, 4.0f};
    Money Amount = 11;
    BoosterType Booster = BoosterType::Cars;
    VehicleType Vehicle = VehicleType::SUV;
    bool IsOn = true;
    int64_t Wide = 5;

    std::optional<std::string> UniqueId() const override { return Label; }

    static const SheetFields<ProbeRecord>& Fields() {
        using P = ProbeRecord;
        // Built on the first call and shared by later ones. A new member needs an entry here to be
        // reachable as a column, and a branch in Describe to be printable.
        static const SheetFields<ProbeRecord> fields{
            MakeSheetField<&P::Count>("Count"),     MakeSheetField<&P::Ratio>("Ratio"),
            MakeSheetField<&P::Label>("Label"),     MakeSheetField<&P::Plain>("Plain"),
            MakeSheetField<&P::Tags>("Tags"),       MakeSheetField<&P::Weights>("Weights"),
            MakeSheetField<&P::Offset>("Offset"),   MakeSheetField<&P::Amount>("Amount"),
            MakeSheetField<&P::Booster>("Booster"), MakeSheetField<&P::Vehicle>("Vehicle"),
            MakeSheetField<&P::IsOn>("IsOn"),       MakeSheetField<&P::Wide>("Wide"),
        };
        return fields;
    }

    // One field's value as text: lists as [a|b], vectors as (x,y), an absent text as <none>.
    std::string Describe(std::string_view field) const {
        std::ostringstream out;
        // Generic so that it takes both the text list and the float list. The bar goes before each
        // item but the first: a and b give [a|b], and an empty list gives [].
        const auto list = [&out](const auto& items) {
            out << '[';
            for (size_t i = 0; i < items.size(); ++i) {
                out << (i > 0 ? "|" : "") << items[i];
            }
            out << ']';
        };
        if (field == "Count") {
            out << Count;
        } else if (field == "Ratio") {
            // Streams print floats with six significant digits by default, so 1.5 appears as 1.5
            // but 1234567 as 1.23457e+06.
            out << Ratio;
        } else if (field == "Label") {
            out << (Label ? *Label : "<none>");
        } else if (field == "Plain") {
            out << Plain;
        } else if (field == "Tags") {
            list(Tags);
        } else if (field == "Weights") {
            list(Weights);
        } else if (field == "Offset") {
            out << '(' << Offset.x << ',' << Offset.y << ')';
        } else if (field == "Amount") {
            out << Amount.ToString();
        } else if (field == "Booster") {
            // Prints name and number together, so a test can tell which numeric value was stored
            // and not only how it is named.
            out << ToString(Booster) << '=' << static_cast<int32_t>(Booster);
        } else if (field == "Vehicle") {
            out << ToString(Vehicle) << '=' << static_cast<int32_t>(Vehicle);
        } else if (field == "IsOn") {
            // Printed as 1 or 0, the stream default for bool.
            out << IsOn;
        } else if (field == "Wide") {
            out << Wide;
        }
        // A name that matches no branch gives an empty text and no error, so a misspelt field
        // shows up as an empty result.
        return out.str();
    }
};

}  // namespace zrv
