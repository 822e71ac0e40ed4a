/*
 * Checks how sheet text turns into records: text into lines, a row into cells, one cell into a
 * typed field, and whole sheets into a single object or a list of records. Most tests loop over a
 * table of cases and stream the case's label or input into the failure message. Single cells are
 * written to a ProbeRecord and read back as text through Describe, so a cell that was not accepted
 * shows up as the record's starting value. Rows are string views, so the text behind them has to
 * outlive the parse.
 */
#include "balance/SheetParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ProbeRecord.h"
#include "balance/CustomParsers.h"
#include "balance/GameBalance.h"
#include "balance/LocationBalance.h"

namespace zrv {
namespace {

using Rows = std::vector<std::string_view>;

const CustomParserList& Parsers() {
    return CustomParsers::Parsers();
}

// Uses a new record for every cell, so one case cannot affect the next, and results such as
// "(4,4)" or "Cars=4" are defaults that the parse left in place. The result of Find is
// dereferenced unchecked, so the field name must be one that ProbeRecord registers.
ProbeRecord ParseCell(std::string_view field, std::string_view cell) {
    ProbeRecord record;
    SheetParser::SetField(*ProbeRecord::Fields().Find(field), record, cell, Parsers());
    return record;
}

TEST(SheetParser, CellConversions) {
    struct Case {
        std::string_view Field;
        std::string Cell;
        std::string Expected;
    };
    // In text lists a dash takes precedence over a comma: "x-y,z" splits at the dash only and
    // gives "x" and "y,z". Spaces disappear once a split happens ("a b, c" gives "ab" and "c") but
    // stay when there is no separator ("a b"). Numbers are accepted for enumerations even without
    // a matching name, which is why 77 is stored while "Turbo" leaves Cars=4.
    const Case cases[] = {
        // 32-bit integers: unreadable stores 0.
        {"Count", "12", "12"},
        {"Count", " 12 ", "12"},
        {"Count", "12.0", "0"},
        {"Count", "1,000", "0"},
        {"Count", "", "0"},
        {"Count", "99999999999", "0"},
        // Floats: unreadable stores 0.
        {"Ratio", "7.5", "7.5"},
        {"Ratio", "", "0"},
        {"Ratio", "abc", "0"},
        {"Ratio", "1e39", "0"},
        // Texts are stored as they are.
        {"Label", " a b ", " a b "},
        {"Label", "", ""},
        {"Plain", "\"quoted\"", "\"quoted\""},
        // Lists of texts.
        {"Tags", "a - b-c", "[a|b|c]"},
        {"Tags", "a b, c", "[ab|c]"},
        {"Tags", "a b", "[a b]"},
        {"Tags", "x-y,z", "[x|y,z]"},
        {"Tags", "", "[]"},
        {"Tags", "-", "[|]"},
        // Lists of floats never fail.
        {"Weights", "", "[]"},
        {"Weights", "1,x,3", "[1|0|3]"},
        {"Weights", "2.5", "[2.5]"},
        {"Weights", ",", "[0|0]"},
        // Vectors need two pieces.
        {"Offset", "1,2,3", "(1,2)"},
        {"Offset", "1,y", "(1,0)"},
        {"Offset", "5", "(4,4)"},
        {"Offset", "", "(4,4)"},
        // Money has no range limit; unreadable keeps the value.
        {"Amount", "123456789012345678901234567890", "123456789012345678901234567890"},
        {"Amount", " -5 ", "-5"},
        {"Amount", "1.5", "11"},
        {"Amount", "", "11"},
        // Enumerations: names in any case, numbers, or-combined names; unreadable keeps the value.
        {"Booster", "speed", "Speed=2"},
        {"Booster", "Speed", "Speed=2"},
        {"Booster", " SPEED ", "Speed=2"},
        {"Booster", "2", "Speed=2"},
        {"Booster", "-3", "Undefined=-3"},
        {"Booster", "77", "Undefined=77"},
        {"Booster", "Reward, Durability", "Durability=3"},
        {"Booster", "", "Cars=4"},
        {"Booster", "Turbo", "Cars=4"},
        {"Booster", "Speed,", "Cars=4"},
        {"Booster", "Buggy", "Cars=4"},
        {"Vehicle", "bolide", "Bolide=5"},
        {"Vehicle", "Speed", "SUV=3"},
        // Kinds the parser does not know are never set.
        {"IsOn", "false", "1"},
        {"IsOn", "0", "1"},
        {"Wide", "9", "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCell(c.Field, c.Cell).Describe(c.Field), c.Expected)
            << c.Field << " <- '" << c.Cell << "'";
    }
}

// Claims floats and always fails: the first claiming parser decides, later ones are not asked.
class RefusingFloatParser final : public ICustomStringParser {
  public:
    // Matches this exact type only, so fields of other kinds pass on to the next parser in the
    // list.
    bool IsOfType(std::type_index kind) const override { return kind == typeid(std::vector<float>); }
    // Leaves the output untouched and reports failure, so a changed field could only come from
    // another parser.
    bool TryParse(std::string_view, std::any&) const override {
        ++Calls;
        return false;
    }
    // Mutable because TryParse is const in the interface, yet the test has to count the calls.
    mutable int Calls = 0;
};

// The refusing parser stands first, with a regular one behind it. Weights must stay at its
// starting "[9]" after a single call, which shows that a failed TryParse ends the search instead
// of falling through to the next entry.
TEST(SheetParser, FirstClaimingCustomParserDecides) {
    RefusingFloatParser refusing;
    const CustomParserList parsers{&refusing, Parsers()[1]};
    ProbeRecord record;
    SheetParser::SetField(*ProbeRecord::Fields().Find("Weights"), record, "1,2", parsers);
    EXPECT_EQ(refusing.Calls, 1);
    EXPECT_EQ(record.Describe("Weights"), "[9]");

    // With an empty parser list nothing claims the money field, so even the readable "5" leaves
    // the default 11.
    ProbeRecord withoutCustom;
    SheetParser::SetField(*ProbeRecord::Fields().Find("Amount"), withoutCustom, "5", CustomParserList{});
    EXPECT_EQ(withoutCustom.Describe("Amount"), "11") << "Money is only read by its custom parser";
}

// In single-record sheets each row is a field name followed by its value, and no row is treated as
// a header. TapRadius starts at 5, so a result of 5 means that the row was skipped or matched no
// field. "TapRadius" alone has one cell and is skipped, while "TapRadius\t" has a second, empty
// cell, which is parsed and stores 0.
TEST(SheetParser, SingleRecordRows) {
    struct Case {
        const char* What;
        Rows Sheet;
        float TapRadius;
    };
    const Case cases[] = {
        {"third cell ignored", {"TapRadius\t7.5\tcomment"}, 7.5f},
        {"case ignored", {"tapradius\t7.5"}, 7.5f},
        {"one cell skipped", {"TapRadius"}, 5.0f},
        {"empty row skipped", {"", "TapRadius\t6"}, 6.0f},
        {"trailing space matches nothing", {"TapRadius \t7.5"}, 5.0f},
        {"leading space matches nothing", {" TapRadius\t7.5"}, 5.0f},
        {"header-like first row is an ordinary row", {"Field\tValue", "TapRadius\t8"}, 8.0f},
        {"later row wins", {"TapRadius\t8", "TAPRADIUS\t9"}, 9.0f},
        {"empty value stores zero", {"TapRadius\t"}, 0.0f},
        {"unknown names ignored", {"Unknown\t1", "TapRadius\t2"}, 2.0f},
    };
    for (const Case& c : cases) {
        GameBalance balance;
        SheetParser::ParseToObject(balance, c.Sheet, "\t", Parsers());
        EXPECT_EQ(balance.TapRadius, c.TapRadius) << c.What;
    }
}

// The separator argument is a set of characters, not one string: with ",;" the first row splits at
// the semicolon and the second at the comma.
TEST(SheetParser, EveryCharacterOfTheSeparatorSplits) {
    GameBalance balance;
    const Rows sheet{"TapRadius;7", "MaxLevels,12"};
    SheetParser::ParseToObject(balance, sheet, ",;", Parsers());
    EXPECT_EQ(balance.TapRadius, 7.0f);
    EXPECT_EQ(balance.MaxLevels, 12);
}

// Takes the list by value and hands it back, so a call without one starts from an empty list.
std::vector<LocationBalance> ParseLocations(const Rows& sheet, std::vector<LocationBalance> list = {}) {
    SheetParser::ParseToList(list, sheet, "\t", Parsers());
    return list;
}

// The header row maps columns to fields, and the data rows then go to list entries by position,
// not by name. The first data row therefore always rewrites entry 0, whatever location it names.
TEST(SheetParser, MultiRecordFillsThenUpdatesInPlace) {
    const Rows full{"LocationName\tModificatior\tOpeningLevel", "A\t1.5\t1", "B\t3\t5"};
    std::vector<LocationBalance> list = ParseLocations(full);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].LocationName, "A");
    EXPECT_EQ(list[1].Modificatior, 3.0f);
    EXPECT_EQ(list[1].OpeningLevel, 5);

    // An unchanged data pointer after the second parse proves that the vector was not reallocated
    // and its records were updated where they are.
    const LocationBalance* first = list.data();
    SheetParser::ParseToList(list, full, "\t", Parsers());
    ASSERT_EQ(list.size(), 2u) << "re-parse creates nothing";
    EXPECT_EQ(list.data(), first);

    // One data row touches entry 0 only: "A" turns into "C", while "B" keeps its level 5.
    const Rows shorter{"LocationName\tModificatior\tOpeningLevel", "C\t2\t3"};
    SheetParser::ParseToList(list, shorter, "\t", Parsers());
    ASSERT_EQ(list.size(), 2u) << "a shorter sheet removes nothing";
    EXPECT_EQ(list[0].LocationName, "C");
    EXPECT_EQ(list[1].LocationName, "B");
    EXPECT_EQ(list[1].OpeningLevel, 5);
}

// The list starts with one null slot and the sheet has three data rows, so one slot is filled and
// two are appended. Each record sits in its own allocation, so pointers to it stay valid on a
// later parse.
TEST(SheetParser, OwnedRecordsKeepTheirAddresses) {
    std::vector<std::unique_ptr<LocationBalance>> list;
    list.push_back(nullptr);
    const Rows sheet{"LocationName", "A", "B", "C"};
    SheetParser::ParseToList(list, sheet, "\t", Parsers());
    ASSERT_EQ(list.size(), 3u);
    ASSERT_NE(list[0], nullptr) << "an empty slot gets a new record";
    const LocationBalance* second = list[1].get();
    // Two data rows for three records: the second is rewritten at the same address and the third
    // keeps "C".
    SheetParser::ParseToList(list, Rows{"LocationName", "X", "Y"}, "\t", Parsers());
    EXPECT_EQ(list[1].get(), second);
    EXPECT_EQ(list[1]->LocationName, "Y");
    EXPECT_EQ(list[2]->LocationName, "C");
}

TEST(SheetParser, MultiRecordHeaderAndRowShapes) {
    struct Case {
        const char* What;
        Rows Sheet;
        std::vector<std::string> Expected;  // "Name/Modificatior/OpeningLevel" per record
    };
    // A no-break space turns into an ordinary space, so "Opening\xC2\xA0Level" reads as "Opening
    // Level", which is not the field OpeningLevel, and the column is dropped. A blank row still
    // splits into one empty cell, so its name is set to an empty text and the record prints as
    // "/0/0".
    const Case cases[] = {
        {"no-break space in a header matches nothing",
         {"LocationName\tOpening\xC2\xA0Level", "A\t4"},
         {"A/0/0"}},
        {"no-break spaces become spaces", {"Location\xC2\xA0Name\tOpeningLevel", "A\t4"}, {"<none>/0/4"}},
        {"header case ignored", {"locationname\tOPENINGLEVEL", "A\t4"}, {"A/0/4"}},
        {"extra cells ignored", {"LocationName\tOpeningLevel", "A\t4\t9\t9"}, {"A/0/4"}},
        {"fewer cells keep defaults", {"LocationName\tModificatior\tOpeningLevel", "A"}, {"A/0/0"}},
        {"empty header cell skips its column", {"\tOpeningLevel", "A\t4"}, {"<none>/0/4"}},
        {"unknown header skips its column", {"Comment\tLocationName", "x\tA"}, {"A/0/0"}},
        {"blank row is a record with an empty first field",
         {"LocationName\tOpeningLevel", "", "B\t2"},
         {"/0/0", "B/0/2"}},
        {"header only", {"LocationName\tOpeningLevel"}, {}},
        {"untrimmed header matches nothing", {"LocationName \tOpeningLevel", "A\t4"}, {"<none>/0/4"}},
        {"repeated header column: later cell wins", {"OpeningLevel\tOpeningLevel", "1\t2"}, {"<none>/0/2"}},
    };
    for (const Case& c : cases) {
        const std::vector<LocationBalance> list = ParseLocations(c.Sheet);
        std::vector<std::string> got;
        for (const LocationBalance& location : list) {
            std::ostringstream line;
            line << location.LocationName.value_or("<none>") << '/' << location.Modificatior << '/'
                 << location.OpeningLevel;
            got.push_back(line.str());
        }
        EXPECT_EQ(got, c.Expected) << c.What;
    }
}

// The second sheet's row has only one cell, so the other two columns are not parsed as empty
// cells: 2 and 3 survive from the first parse instead of becoming 0.
TEST(SheetParser, RowShorterThanHeaderKeepsPreviousValues) {
    std::vector<LocationBalance> list =
        ParseLocations(Rows{"LocationName\tModificatior\tOpeningLevel", "A\t2\t3"});
    SheetParser::ParseToList(list, Rows{"LocationName\tModificatior\tOpeningLevel", "B"}, "\t", Parsers());
    EXPECT_EQ(list[0].LocationName, "B");
    EXPECT_EQ(list[0].Modificatior, 2.0f);
    EXPECT_EQ(list[0].OpeningLevel, 3);
}

// Without even a header row there is nothing to map, and existing records stay.
TEST(SheetParser, EmptySheetLeavesTheListAlone) {
    std::vector<LocationBalance> list = ParseLocations(Rows{"LocationName", "A"});
    SheetParser::ParseToList(list, Rows{}, "\t", Parsers());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].LocationName, "A");
}

TEST(SheetParser, LineSplitting) {
    struct Case {
        std::string Text;
        std::vector<std::string> Lines;
    };
    // "\r\n" counts as one break, while a lone "\r" or "\n" is a break of its own, so "a\n\rb" has
    // an empty line in the middle. A break at the very end adds no line: "a\n\n" gives "a" and one
    // empty line, not two. A leading byte order mark is dropped. The last case passes explicit
    // lengths because a plain literal would end at its NUL.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"\xEF\xBB\xBFTapRadius\t5", {"TapRadius\t5"}},
        {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> lines = SheetParser::SplitLines(c.Text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.Lines) << "'" << c.Text << "'";
    }
}

// A row with n separators gives n + 1 cells, so even an empty row has one. Quotes do not protect a
// separator: the last case splits inside them and gives three cells.
TEST(SheetParser, CellSplittingKeepsEmptyCells) {
    struct Case {
        std::string Row;
        std::vector<std::string> Cells;
    };
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\tb", {"a", "b"}},
        {"a\t\tb", {"a", "", "b"}},
        {"a\t", {"a", ""}},
        {"\t", {"", ""}},
        {" a \t\"b\tc\"", {" a ", "\"b", "c\""}},
    };
    // Shared by all cases, so SplitCells has to replace the previous contents rather than append
    // to them.
    std::vector<std::string_view> cells;
    for (const Case& c : cases) {
        SheetParser::SplitCells(c.Row, "\t", cells);
        EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), c.Cells) << "'" << c.Row << "'";
    }
}

}  // namespace
}  // namespace zrv
