/*
 * Builds a fixed table of five themes and picks one of them for a track. The table is filled in
 * the order of the Scenery enum, because a lookup by kind uses the enumerator's number as its
 * index. A lookup by track name tries exact names, then vehicle kinds, then a hash, and ends in
 * the same table whichever way it goes. Callers get references into that table, which lasts until
 * the program exits, so they can keep a pointer to a theme without owning it.
 */
#include "app/desktop/TrackTheme.h"

#include <array>
#include <functional>

namespace app {
namespace {

// Splits 0xRRGGBB into its channels and scales each from 0-255 to 0-1: 0xE2B977 gives 226, 185 and
// 119, so about (0.886, 0.725, 0.467). Bits above the lowest 24 are masked away.
engine::Vector3 Rgb(int hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f};
}

// A sixth theme needs an enumerator whose number equals its slot, the array size raised here and
// in Themes(), and the modulo in For() raised too, or the hash would never pick it.
std::array<TrackTheme, 5> MakeThemes() {
    std::array<TrackTheme, 5> themes{};

    TrackTheme& dunes = themes[0];
    dunes.Kind = TrackTheme::Scenery::Dunes;
    dunes.Ground = Rgb(0xE2B977);
    dunes.GroundPatch = Rgb(0xD49E5C);
    dunes.FarGround = Rgb(0xDDB06C);
    dunes.Road = Rgb(0xB98A55);
    dunes.RoadLine = Rgb(0xF2DDB0);
    dunes.KerbA = Rgb(0xE65100);
    dunes.KerbB = Rgb(0xFFF3E0);
    dunes.Barrier = Rgb(0x8D6E63);
    dunes.BarrierStripe = Rgb(0xFFB74D);
    dunes.SkyZenith = Rgb(0x3E8EDE);
    dunes.SkyHorizon = Rgb(0xF6DDB4);
    dunes.SunColor = Rgb(0xFFF1D0);
    // Only the ratio of the three numbers matters, as normalising brings them to the unit length
    // the field promises.
    dunes.SunDirection = engine::Vector3(0.45f, 0.8f, -0.4f).Normalized();
    dunes.Ambient = 0.42f;
    dunes.FogDensity = 0.0035f;

    TrackTheme& suburbs = themes[1];
    suburbs.Kind = TrackTheme::Scenery::Suburbs;
    suburbs.Ground = Rgb(0x6DB33F);
    suburbs.GroundPatch = Rgb(0x5C9E34);
    suburbs.FarGround = Rgb(0x67A83C);
    suburbs.Road = Rgb(0x4A4E55);
    suburbs.RoadLine = Rgb(0xF5F5F5);
    suburbs.KerbA = Rgb(0xBDBDBD);
    suburbs.KerbB = Rgb(0xEEEEEE);
    suburbs.Barrier = Rgb(0xECEFF1);
    suburbs.BarrierStripe = Rgb(0x90A4AE);
    suburbs.SkyZenith = Rgb(0x4A90E2);
    suburbs.SkyHorizon = Rgb(0xCFE8FA);
    suburbs.SunColor = Rgb(0xFFF8E1);
    suburbs.SunDirection = engine::Vector3(-0.4f, 0.78f, -0.48f).Normalized();
    suburbs.Ambient = 0.45f;
    suburbs.FogDensity = 0.003f;

    TrackTheme& quarry = themes[2];
    quarry.Kind = TrackTheme::Scenery::Quarry;
    quarry.Ground = Rgb(0x9E8E7E);
    quarry.GroundPatch = Rgb(0x8A7868);
    quarry.FarGround = Rgb(0x8F7F70);
    quarry.Road = Rgb(0x6D635A);
    quarry.RoadLine = Rgb(0xFFD54F);
    quarry.KerbA = Rgb(0xFFC107);
    quarry.KerbB = Rgb(0x212121);
    quarry.Barrier = Rgb(0xFFB300);
    quarry.BarrierStripe = Rgb(0x263238);
    quarry.SkyZenith = Rgb(0x6A8CAF);
    quarry.SkyHorizon = Rgb(0xD9D2C5);
    quarry.SunColor = Rgb(0xFFE9C4);
    quarry.SunDirection = engine::Vector3(0.5f, 0.7f, 0.5f).Normalized();
    quarry.Ambient = 0.45f;
    quarry.FogDensity = 0.0045f;

    TrackTheme& harbour = themes[3];
    harbour.Kind = TrackTheme::Scenery::Harbour;
    harbour.Ground = Rgb(0xA7ADB2);
    harbour.GroundPatch = Rgb(0x969CA2);
    harbour.FarGround = Rgb(0x1F6E9C);
    // The other four themes leave this flag at its default of false.
    harbour.IsFarGroundWater = true;
    harbour.Road = Rgb(0x3D4249);
    harbour.RoadLine = Rgb(0xFFEB3B);
    harbour.KerbA = Rgb(0x1565C0);
    harbour.KerbB = Rgb(0xF5F5F5);
    harbour.Barrier = Rgb(0xC62828);
    harbour.BarrierStripe = Rgb(0xF5F5F5);
    harbour.SkyZenith = Rgb(0x35709E);
    harbour.SkyHorizon = Rgb(0xC4DCEB);
    harbour.SunColor = Rgb(0xFFF3E0);
    harbour.SunDirection = engine::Vector3(-0.5f, 0.65f, 0.57f).Normalized();
    harbour.Ambient = 0.48f;
    harbour.FogDensity = 0.0045f;

    TrackTheme& speedway = themes[4];
    speedway.Kind = TrackTheme::Scenery::Speedway;
    speedway.Ground = Rgb(0x4CAF50);
    speedway.GroundPatch = Rgb(0x43A047);
    speedway.FarGround = Rgb(0x5E9E4A);
    speedway.Road = Rgb(0x33363B);
    speedway.RoadLine = Rgb(0xFFFFFF);
    speedway.KerbA = Rgb(0xD32F2F);
    speedway.KerbB = Rgb(0xFAFAFA);
    speedway.Barrier = Rgb(0x1976D2);
    speedway.BarrierStripe = Rgb(0xFAFAFA);
    speedway.SkyZenith = Rgb(0x2F6FC4);
    speedway.SkyHorizon = Rgb(0xBFD9F2);
    speedway.SunColor = Rgb(0xFFFFFF);
    speedway.SunDirection = engine::Vector3(0.35f, 0.85f, 0.4f).Normalized();
    speedway.Ambient = 0.42f;
    speedway.FogDensity = 0.0028f;
    return themes;
}

// The table is made on the first call, which the language guarantees happens once even with
// several threads, and is const from then on.
const std::array<TrackTheme, 5>& Themes() {
    static const std::array<TrackTheme, 5> THEMES = MakeThemes();
    return THEMES;
}

}  // namespace

// There is no range check: a kind cast from a number outside 0 to 4 would index past the array.
const TrackTheme& TrackTheme::Of(Scenery kind) {
    return Themes()[static_cast<size_t>(kind)];
}

const TrackTheme& TrackTheme::For(std::string_view name, std::string_view vehicleKind) {
    struct Match {
        std::string_view Word;
        Scenery Kind;
    };
    static constexpr Match BY_NAME[] = {{"Dunes", Scenery::Dunes},
                                        {"Suburbs", Scenery::Suburbs},
                                        {"Quarry", Scenery::Quarry},
                                        {"Harbour", Scenery::Harbour},
                                        {"Speedway", Scenery::Speedway}};
    // The match is exact, case included, and comes before the vehicle: "Quarry" raced by "Buggy"
    // still gets the quarry.
    for (const Match& m : BY_NAME) {
        if (name == m.Word) {
            return Of(m.Kind);
        }
    }
    static constexpr Match BY_VEHICLE[] = {{"Buggy", Scenery::Dunes},
                                           {"Car", Scenery::Suburbs},
                                           {"SUV", Scenery::Quarry},
                                           {"Musclecar", Scenery::Harbour},
                                           {"Bolide", Scenery::Speedway}};
    for (const Match& m : BY_VEHICLE) {
        if (vehicleKind == m.Word) {
            return Of(m.Kind);
        }
    }
    // The remainder is 0 to 4, so the cast always yields a valid enumerator. std::hash only
    // promises equal results within one run, so the pick must not be saved or relied on across
    // builds.
    return Of(static_cast<Scenery>(std::hash<std::string_view>{}(name) % 5));
}

}  // namespace app
