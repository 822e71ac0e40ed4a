#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "app/desktop/MeshBuilder.h"

namespace app {

// The low-poly vehicles, made in code from each template's measures (body length and width, wheel radius):
// a dune buggy with a roll cage, a saloon car, a tall SUV with a roof rack, a muscle car with a long hood,
// stripes and a spoiler, and an open-wheel bolide with wings. Models keep colour slots rather than colours,
// so one model serves every paint and material; each is built once per kind and size.
class VehicleModels {
  public:
    enum class Style { Buggy, Car, Suv, Muscle, Bolide };
    enum Slot : uint8_t {
        Paint,
        PaintDark,
        Trim,
        Glass,
        HeadLight,
        TailLight,
        Chrome,
        Stripe,
        Seat,
        Tyre,
        Rim,
        SlotCount
    };
    using Palette = std::array<uint32_t, SlotCount>;

    struct Model {
        // Colour holds the slot.
        std::vector<WorldVertex> Vertices;
    };

    // The style a body or tyre mesh name stands for ("buggy_orange", "musclecar_tyre"); a car when unknown.
    static Style StyleOf(std::string_view meshName);
    // The body of `style` for a body collider of `size`.
    const Model& Body(Style style, const engine::Vector3& size);
    // One wheel of `style` with `radius`, its axle along x.
    const Model& Wheel(Style style, float radius);
    // Places `model` with `pose` in the paint and materials of `palette`.
    static void Emit(const Model& model, const Affine& pose, const Palette& palette,
                     std::vector<WorldVertex>& out);

  private:
    struct Entry {
        Style Kind;
        bool IsWheel;
        float A;
        float B;
        Model Built;
    };

    static void BuildBody(Style style, const engine::Vector3& size, std::vector<WorldVertex>& out);
    static void BuildWheel(Style style, float radius, std::vector<WorldVertex>& out);

    // A deque keeps every model where it is while more are added.
    std::deque<Entry> _models;
};

}  // namespace app
